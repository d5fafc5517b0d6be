#include "x11/x11_shared_pictures.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "log/log.h"
#include "x11/x11_workarea.h"

namespace kvn {

namespace {

struct SharedRoom {
    xcb_connection_t* connection = nullptr;
    // Tells a new connection at a freed one's address apart.
    std::uint32_t resource_base = 0;
    xcb_shm_seg_t segment = 0;
    // None where the server refused: the connection is not asked again.
    std::uint8_t* memory = nullptr;
    std::size_t size = 0;
    // Answered once the server has read the last picture out of the room.
    std::optional<xcb_get_input_focus_cookie_t> fence;
};

std::mutex rooms_mutex;
std::vector<SharedRoom>& rooms() {
    static std::vector<SharedRoom> known;
    return known;
}

SharedRoom* room_of(xcb_connection_t* connection) {
    const std::uint32_t base = xcb_get_setup(connection)->resource_id_base;
    for (SharedRoom& room : rooms())
        if (room.connection == connection && room.resource_base == base) return &room;
    return nullptr;
}

std::size_t screen_bytes(const X11Link& link) {
    const xcb_screen_t* screen = x11_link_screen(link);
    return screen ? std::size_t{screen->width_in_pixels} * screen->height_in_pixels * 4 : 0;
}

// A segment the server has mapped, into `room`, or none. Marked for removal at once: it goes
// with the last process that maps it, whatever way either ends.
void attach_room(xcb_connection_t* connection, SharedRoom& room, std::size_t size) {
    const int id = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) {
        log_line("Gemeinsamer Speicher für Bilder nicht angelegt: {}", std::strerror(errno));
        return;
    }
    void* memory = ::shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        log_line("Gemeinsamer Speicher für Bilder nicht eingeblendet: {}", std::strerror(errno));
        ::shmctl(id, IPC_RMID, nullptr);
        return;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, static_cast<std::uint32_t>(id), 1));
    ::shmctl(id, IPC_RMID, nullptr);
    if (error) {
        log_line("Gemeinsamer Speicher für Bilder vom X-Server nicht angenommen: Fehler {}", int{error->error_code});
        std::free(error);
        ::shmdt(memory);
        return;
    }
    room.segment = segment;
    room.memory = static_cast<std::uint8_t*>(memory);
    room.size = size;
}

}  // namespace

bool prepare_shared_pictures_x11(const X11Link& link) {
    if (!x11_link_usable(link)) return false;
    xcb_connection_t* const c = link.connection;
    const std::lock_guard lock(rooms_mutex);
    if (const SharedRoom* known = room_of(c)) return known->memory != nullptr;
    SharedRoom room;
    room.connection = c;
    room.resource_base = xcb_get_setup(c)->resource_id_base;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    const std::size_t size = screen_bytes(link);
    if (shm && shm->present && size > 0) attach_room(c, room, size);
    rooms().push_back(room);
    return room.memory != nullptr;
}

bool put_shared_picture_x11(const X11Link& link, std::uint32_t drawable, std::uint32_t gc, std::uint8_t depth,
                            const std::uint8_t* pixels, std::uint16_t width, std::uint16_t height,
                            std::size_t stride) {
    if (!x11_link_usable(link) || !pixels || width == 0 || height == 0) return false;
    xcb_connection_t* const c = link.connection;
    const std::size_t row_bytes = std::size_t{width} * 4;
    if (stride < row_bytes) return false;
    const std::lock_guard lock(rooms_mutex);
    SharedRoom* room = room_of(c);
    if (!room || !room->memory || row_bytes * height > room->size) return false;
    // The server may still be reading the last picture: its answer to the question after it
    // says it is done (long since, unless two pictures follow closely).
    if (const auto fence = std::exchange(room->fence, std::nullopt))
        std::free(xcb_get_input_focus_reply(c, *fence, nullptr));
    if (stride == row_bytes) {
        std::memcpy(room->memory, pixels, row_bytes * height);
    } else {
        for (std::size_t y = 0; y < height; ++y) std::memcpy(room->memory + y * row_bytes, pixels + y * stride, row_bytes);
    }
    xcb_shm_put_image(c, drawable, gc, width, height, 0, 0, width, height, 0, 0, depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                      room->segment, 0);
    room->fence = xcb_get_input_focus(c);
    return true;
}

}  // namespace kvn
