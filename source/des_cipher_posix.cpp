// The single-DES functions are deprecated in OpenSSL 3 but stay in libcrypto, and unlike the
// EVP interface they need no legacy provider.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include "source/des_cipher.h"

namespace quorvi {

namespace {

std::optional<Bytes> des_ecb(const DesKey& key, const Bytes& data, int direction) {
    if (data.size() % 8 != 0) {
        return std::nullopt;
    }
    DES_cblock key_block;
    std::copy(key.begin(), key.end(), key_block);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&key_block, &schedule);
    Bytes result(data.size());
    for (std::size_t i = 0; i < data.size(); i += 8) {
        DES_cblock in;
        DES_cblock out;
        std::copy(data.begin() + static_cast<std::ptrdiff_t>(i),
                  data.begin() + static_cast<std::ptrdiff_t>(i + 8), in);
        DES_ecb_encrypt(&in, &out, &schedule, direction);
        std::copy(out, out + 8, result.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return result;
}

}  // namespace

std::optional<Bytes> des_ecb_decrypt(const DesKey& key, const Bytes& data) {
    return des_ecb(key, data, DES_DECRYPT);
}

std::optional<Bytes> des_ecb_encrypt(const DesKey& key, const Bytes& data) {
    return des_ecb(key, data, DES_ENCRYPT);
}

}  // namespace quorvi
