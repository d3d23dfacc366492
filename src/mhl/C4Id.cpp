#include "C4Id.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace vellicot {

std::string c4IdOf(std::string_view bytes)
{
    std::array<unsigned char, 64> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha512(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("SHA-512 is not available");
    constexpr std::string_view alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    constexpr size_t digits = 88;
    // The digest as a big-endian number, divided by 58 digit by digit.
    std::string id(digits, alphabet[0]);
    for (size_t place = digits; place-- > 0;) {
        unsigned remainder = 0;
        for (unsigned char& byte : digest) {
            const unsigned value = (remainder << 8) | byte;
            byte = static_cast<unsigned char>(value / 58);
            remainder = value % 58;
        }
        id[place] = alphabet[remainder];
    }
    return "c4" + id;
}

}  // namespace vellicot
