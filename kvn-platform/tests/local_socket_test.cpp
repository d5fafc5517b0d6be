/*
 * Runs Unix-domain sockets end to end: a listener, a client and the accepted server end, joined
 * through a path or an abstract name. Lines travel both ways with send_all, send_without_waiting
 * and receive_line, while peer_uid is compared with the uid of the process at the other end.
 * Failures are compared as errno numbers. One test forks to get a peer with a different uid, and
 * one puts a pipe in the place of a socket.
 */
#include "base/local_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "test_support.h"

namespace kvn {
namespace {

using namespace std::chrono_literals;

// Success becomes 0, which is no errno value, so a single EXPECT_EQ covers both outcomes.
int local_socket_error(const std::expected<UniqueFd, int>& result) {
    return result ? 0 : result.error();
}

TEST(LocalSocket, LinesBetweenBothEndsAndWhoIsThere) {
    test::TempDir dir{"kvn-local-socket"};
    const LocalAddress address{(dir / "s.sock").string(), false};
    auto listener = listen_local(address);
    ASSERT_TRUE(listener) << listener.error();
    // Taken: a second listener gets EADDRINUSE.
    EXPECT_EQ(local_socket_error(listen_local(address)), EADDRINUSE);

    // One thread can hold both ends: the kernel queues the connection on the listener, so
    // connecting does not wait for the accept below.
    auto client = connect_local(address, 5s);
    ASSERT_TRUE(client) << client.error();
    UniqueFd server = accept_connection(listener->get());
    ASSERT_TRUE(server);
    EXPECT_EQ(peer_uid(server.get()), ::getuid());
    EXPECT_EQ(peer_uid(client->get()), ::getuid());
    // An unconnected socket has nobody to tell of.
    UniqueFd lone(::socket(AF_UNIX, SOCK_STREAM, 0));
    EXPECT_EQ(peer_uid(lone.get()), std::nullopt);

    EXPECT_EQ(receive_line(server.get(), 50ms, 16), std::nullopt);  // nothing sent yet
    ASSERT_TRUE(send_all(client->get(), "hello\n12345\n"));
    // The limit leaves out the newline: five letters pass with a limit of 5.
    EXPECT_EQ(receive_line(server.get(), 5s, 5), "hello");
    EXPECT_EQ(receive_line(server.get(), 5s, 5), "12345");

    send_without_waiting(server.get(), "answer\n123456\nlast");
    // Closing first is fine for the reads below, since bytes already sent stay readable; it also
    // gives "last", which has no newline, its end.
    server.reset();
    EXPECT_EQ(receive_line(client->get(), 5s, 16), "answer");
    // The refused read takes all six digits and leaves the newline, which the next read returns as
    // an empty line.
    EXPECT_EQ(receive_line(client->get(), 5s, 5), std::nullopt);  // one byte too many
    EXPECT_EQ(receive_line(client->get(), 5s, 16), "");          // what was left of it
    EXPECT_EQ(receive_line(client->get(), 5s, 16), "last");      // the end of the stream ends it
    // At the end of the stream the result is "" as well, the same as for an empty line.
    EXPECT_EQ(receive_line(client->get(), 5s, 16), "");

    // A socket file nobody listens on any more refuses; no file at all is not there.
    listener->reset();
    EXPECT_EQ(local_socket_error(connect_local(address, 5s)), ECONNREFUSED);
    EXPECT_EQ(local_socket_error(connect_local({(dir / "none.sock").string(), false}, 5s)), ENOENT);
}

TEST(LocalSocket, AbstractNamesAndLimits) {
    // Abstract names are shared by the whole network namespace; the pid keeps parallel runs apart.
    const LocalAddress address{"kvn-test-" + std::to_string(::getpid()), true};
    auto listener = listen_local(address);
    ASSERT_TRUE(listener) << listener.error();
    auto client = connect_local(address, 5s);
    ASSERT_TRUE(client) << client.error();
    EXPECT_EQ(peer_uid(client->get()), ::getuid());
    listener->reset();
    // Gone with its listener: nothing is left behind to clean up.
    EXPECT_EQ(local_socket_error(connect_local(address, 5s)), ECONNREFUSED);

    const std::string longest(local_address_max_length(), 'a');
    EXPECT_EQ(local_socket_error(listen_local({longest + "a", true})), ENAMETOOLONG);
    EXPECT_EQ(local_socket_error(connect_local({longest + "a", false}, 5s)), ENAMETOOLONG);
    EXPECT_EQ(local_socket_error(listen_local({"", true})), ENAMETOOLONG);
    // The limit itself is still allowed; one byte more is not.
    EXPECT_TRUE(listen_local({longest, true}));
}

// The kernel's record of the peer is what counts, not anything the peer says.
TEST(LocalSocket, PeerOfAnotherUser) {
    if (::getuid() != 0) GTEST_SKIP() << "acting as another user needs root";
    const LocalAddress address{"kvn-test-other-" + std::to_string(::getpid()), true};
    // The pipe tells the parent that the child is listening; connecting earlier would be refused.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        auto listener = listen_local(address);
        if (!listener) ::_exit(3);
        (void)!::write(ready[1], "x", 1);
        UniqueFd connection = accept_connection(listener->get());
        char byte = 0;
        (void)!::read(connection.get(), &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    // With the parent's write end closed, a child that exits early makes this read return 0
    // instead of blocking.
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    auto client = connect_local(address, 5s);
    ASSERT_TRUE(client) << client.error();
    EXPECT_EQ(peer_uid(client->get()), 65534u);
    // Must come before waitpid: the child's read ends when this side closes, so the other order
    // would leave both waiting.
    client->reset();
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(LocalSocket, SendAllWritesAFileToo) {
    // send() fails with ENOTSOCK on a pipe, so send_all needs another way to write here.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    UniqueFd read_end(fds[0]), write_end(fds[1]);
    ASSERT_TRUE(send_all(write_end.get(), "key"));
    char buffer[8] = {};
    EXPECT_EQ(::read(read_end.get(), buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "key");
}

}  // namespace
}  // namespace kvn
