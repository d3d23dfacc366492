/*
 * Computes a C4 id by repeated long division of the SHA-512 digest by 58, each pass leaving its
 * quotient in the digest for the next.
 */
#include "C4Id.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace vellicot {

std::string c4IdOf(std::string_view bytes)
{
    QByteArray digest = QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                                 QCryptographicHash::Sha512);
    constexpr std::string_view alphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    constexpr size_t digits = 88;
    // The digest as a big-endian number, divided by 58 digit by digit.
    std::string id(digits, alphabet[0]);
    // Remainders come lowest digit first, so the id fills from its end; 88 digits suffice, as
    // 58^88 exceeds 2^512.
    for (size_t place = digits; place-- > 0;) {
        unsigned remainder = 0;
        for (char& byte : digest) {
            // The remainder is at most 57, so value is at most 14847 and its quotient, 255, still
            // fits the byte.
            const unsigned value = (remainder << 8) | static_cast<unsigned char>(byte);
            byte = static_cast<char>(value / 58);
            remainder = value % 58;
        }
        id[place] = alphabet[remainder];
    }
    return "c4" + id;
}

}  // namespace vellicot
