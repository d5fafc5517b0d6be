/*
 * Makes a fresh Ed25519 key pair per object and signs with it, so a signature only checks against
 * public_key() of the same signer. Keys and signatures leave as Base64 text.
 */
#include "feed_signer.h"

#include <sodium.h>

#include "test_support.h"
#include "text/base64.h"

namespace kvn::test {

// The header spells these sizes as plain numbers; crypto_sign_keypair would write past larger
// keys' arrays.
static_assert(crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_SECRETKEYBYTES == 64);

FeedSigner::FeedSigner() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
    crypto_sign_keypair(public_key_, secret_key_);
}

std::string FeedSigner::public_key() const {
    return encode_base64(std::string_view(reinterpret_cast<const char*>(public_key_), sizeof public_key_));
}

std::string FeedSigner::sign(std::string_view message) const {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         secret_key_);
    return encode_base64(std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
}

void FeedSigner::publish(const std::filesystem::path& feed_folder, const std::string& list,
                         std::string_view marker_line) const {
    write_file(feed_folder / "SHA256SUMS.txt", list);
    // The marker is signed but not stored in the list, so a checker must prepend the same line.
    write_file(feed_folder / "SHA256SUMS.update.sig", sign(std::string(marker_line) + list) + "\n");
}

}  // namespace kvn::test
