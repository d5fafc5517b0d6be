#pragma once

// Signs update feeds for the tests with a key pair made for the test, as the maker's signing
// side does: the signature covers the marker line followed by the checksum list.

#include <filesystem>
#include <string>
#include <string_view>

namespace kvn::test {

inline constexpr std::string_view test_marker_line = "kvn test update list\n";

class FeedSigner {
public:
    FeedSigner();
    // Base64 of the public key.
    std::string public_key() const;
    // Base64 of the signature of the bytes.
    std::string sign(std::string_view message) const;
    // SHA256SUMS.txt and SHA256SUMS.update.sig in the feed's folder.
    void publish(const std::filesystem::path& feed_folder, const std::string& list,
                 std::string_view marker_line = test_marker_line) const;

private:
    unsigned char public_key_[32]{};
    unsigned char secret_key_[64]{};
};

}  // namespace kvn::test
