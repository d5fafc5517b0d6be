/*
 * Checks connections over the loopback address, which are identified by port numbers. A listener
 * on a free port, a client and the accepted end exchange lines, and the peer's uid is looked up
 * both in a sample of the kernel's socket table and on a live connection.
 */
#include "linux/loopback_socket.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

namespace kvn {
namespace {

using namespace std::chrono_literals;

TEST(LoopbackSocket, SocketOwnerFromTheKernelTable) {
    const std::string table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:B2C5 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1 1\n"
        "   1: 0100007F:D431 0100007F:B2C5 01 00000000:00000000 00:00000000 00000000 65534        0 2 1\n"
        "   2: 0100007F:B2C5 0100007F:D431 01 00000000:00000000 00:00000000 00000000     0        0 3 1\n"
        "   3: garbage line\n";
    EXPECT_EQ(find_socket_uid(table, 0xD431, 0xB2C5), 65534u);
    // Row 0, the listener, shares local port B2C5 but has remote port 0, so row 2 is the one that
    // fits both ports.
    EXPECT_EQ(find_socket_uid(table, 0xB2C5, 0xD431), 0u);
    // An unknown port finds nothing, and the garbage row on the way does no harm.
    EXPECT_EQ(find_socket_uid(table, 0xD432, 0xB2C5), std::nullopt);
    EXPECT_EQ(find_socket_uid("", 1, 2), std::nullopt);
}

TEST(LoopbackSocket, LinesBetweenBothEnds) {
    // Port 0 lets the kernel pick a free one, which is then read back from the socket.
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener) << listener.error();
    const std::uint16_t port = socket_local_port(listener->get());
    ASSERT_NE(port, 0);
    // The port is taken: a second listener gets the kernel's reason.
    const auto second = listen_loopback(port);
    ASSERT_FALSE(second);
    EXPECT_FALSE(second.error().empty());

    UniqueFd client = connect_loopback(port, 5s);
    ASSERT_TRUE(client);
    UniqueFd server = accept_connection(listener->get());
    ASSERT_TRUE(server);
    EXPECT_EQ(loopback_peer_uid(server.get()), ::getuid());

    EXPECT_EQ(receive_line(server.get(), 50ms, 16), std::nullopt);  // nothing sent yet
    ASSERT_TRUE(send_all(client.get(), "hello\n12345\n"));
    EXPECT_EQ(receive_line(server.get(), 5s, 5), "hello");
    EXPECT_EQ(receive_line(server.get(), 5s, 5), "12345");

    send_without_waiting(server.get(), "answer\n123456\nlast");
    server.reset();
    EXPECT_EQ(receive_line(client.get(), 5s, 16), "answer");
    // All six digits are consumed, so the newline alone remains for the next read.
    EXPECT_EQ(receive_line(client.get(), 5s, 5), std::nullopt);  // one byte too many
    EXPECT_EQ(receive_line(client.get(), 5s, 16), "");          // what was left of it
    EXPECT_EQ(receive_line(client.get(), 5s, 16), "last");      // the end of the stream ends it
    EXPECT_EQ(receive_line(client.get(), 5s, 16), "");
}

TEST(LoopbackSocket, NoConnectionWhereNobodyListens) {
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener) << listener.error();
    // Read before the reset, as the port can no longer be asked of a closed descriptor.
    const std::uint16_t port = socket_local_port(listener->get());
    listener->reset();
    EXPECT_FALSE(connect_loopback(port, 5s));
}

TEST(LoopbackSocket, SendAllWritesAFileToo) {
    // A pipe takes no send(), so this covers descriptors that are not sockets.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    UniqueFd read_end(fds[0]), write_end(fds[1]);
    ASSERT_TRUE(send_all(write_end.get(), "key"));
    // The zeroed rest of the buffer ends the string for the comparison below.
    char buffer[8] = {};
    EXPECT_EQ(::read(read_end.get(), buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "key");
}

}  // namespace
}  // namespace kvn
