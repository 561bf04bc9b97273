// CryptoAPI's DES: CNG's DES is missing under Wine, and the legacy provider is on every Windows.
#include <windows.h>
// wincrypt.h needs the types of windows.h.
#include <wincrypt.h>

#include <cstring>

#include "source/des_cipher.h"

namespace quorvi {

namespace {

// Owns a CRYPT_VERIFYCONTEXT provider and the key imported into it; the destructor releases the
// key before the provider, and copying is deleted so neither handle is released twice.
class CryptContext {
  public:
    CryptContext() {
        if (!CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_FULL,
                                  CRYPT_VERIFYCONTEXT)) {
            // A zero provider marks the failure: the destructor then skips the release, and
            // import_ecb_key returns false.
            provider_ = 0;
        }
    }
    ~CryptContext() {
        if (key_) {
            CryptDestroyKey(key_);
        }
        if (provider_) {
            CryptReleaseContext(provider_, 0);
        }
    }
    CryptContext(const CryptContext&) = delete;
    CryptContext& operator=(const CryptContext&) = delete;

    bool import_ecb_key(const DesKey& key) {
        // The plain-key blob is the header, the key's length in bytes, then the 8 key bytes as
        // given.
        struct {
            BLOBHEADER header;
            DWORD length;
            BYTE key[8];
        } blob{{PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, CALG_DES}, 8, {}};
        std::memcpy(blob.key, key.data(), key.size());
        if (!provider_ || !CryptImportKey(provider_, reinterpret_cast<const BYTE*>(&blob),
                                          sizeof blob, 0, 0, &key_)) {
            return false;
        }
        // ECB makes the provider treat each 8-byte block on its own, with no chaining between
        // blocks.
        DWORD mode = CRYPT_MODE_ECB;
        return CryptSetKeyParam(key_, KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0);
    }

    HCRYPTKEY key() const { return key_; }

  private:
    HCRYPTPROV provider_ = 0;
    HCRYPTKEY key_ = 0;
};

enum class Direction { Encrypt, Decrypt };

std::optional<Bytes> des_ecb(const DesKey& key, const Bytes& data, Direction direction) {
    if (data.size() % 8 != 0) {
        return std::nullopt;
    }
    // The key is set up before the empty check, so an empty input still yields nothing when the
    // provider or the key import fails.
    CryptContext context;
    if (!context.import_ecb_key(key)) {
        return std::nullopt;
    }
    Bytes result = data;
    if (result.empty()) {
        return result;
    }
    // Final = FALSE: the data is whole blocks and carries no padding of the provider's own.
    DWORD length = static_cast<DWORD>(result.size());
    // Both calls work in place on the copy; the encrypt call gets the buffer size as its capacity,
    // which equals the data length when no padding is added.
    BOOL ok = direction == Direction::Decrypt
                  ? CryptDecrypt(context.key(), 0, FALSE, 0, result.data(), &length)
                  : CryptEncrypt(context.key(), 0, FALSE, 0, result.data(), &length, length);
    if (!ok || length != result.size()) {
        return std::nullopt;
    }
    return result;
}

}  // namespace

std::optional<Bytes> des_ecb_decrypt(const DesKey& key, const Bytes& data) {
    return des_ecb(key, data, Direction::Decrypt);
}

std::optional<Bytes> des_ecb_encrypt(const DesKey& key, const Bytes& data) {
    return des_ecb(key, data, Direction::Encrypt);
}

}  // namespace quorvi
