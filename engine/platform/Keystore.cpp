/*
 * Encrypts texts with a key kept in a file and opens them again. The constructor starts libsodium,
 * then reads the key file; a missing file is created, and an unusable one is first moved out of
 * the way. After that seal and open work from the key in memory; without one, seal answers "" and
 * open answers false. seal puts a fresh nonce in front of the ciphertext, where open finds it. The
 * context is authenticated but not stored, so both calls must be given the same one.
 */
#include "engine/platform/Keystore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Sealed text: this version tag, then base64 of nonce followed by ciphertext and tag.
constexpr const char* kSealedPrefix = "v1:";
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The standard alphabet with '=' padding; seal and open must use the same variant.
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

// Both getInstance and destroyInstance work on this one slot, which is created on first use.
std::unique_ptr<Keystore>& instanceSlot() {
    static std::unique_ptr<Keystore> instance;
    return instance;
}

// Missing allows a key to be created right away; Unusable means that something occupies the path
// and must be moved first.
enum class KeyFileState { Read, Missing, Unusable };

// Closes the descriptor when the scope ends.
class FileDescriptor {
public:
    // Accepts the negative result of a failed open, for which nothing is closed.
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Moves all `size` bytes with `transfer` (read or write), going on after interrupted or short
// calls; false at the end of the file or on an error.
template <typename Buffer, typename Transfer>
bool transferExactly(int fd, Buffer* buffer, size_t size, Transfer transfer) {
    size_t done = 0;
    while (done < size) {
        ssize_t count = transfer(fd, buffer + done, size - done);
        // A signal arrived before any byte was moved, so the same request is repeated.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        // For 32 bytes, a first call that moves 20 is followed by a request for 12 at buffer + 20.
        done += static_cast<size_t>(count);
    }
    return true;
}

bool readExactly(int fd, unsigned char* buffer, size_t size) {
    return transferExactly(fd, buffer, size, ::read);
}

bool writeExactly(int fd, const unsigned char* buffer, size_t size) {
    return transferExactly(fd, buffer, size, ::write);
}

// The checks use the open descriptor, not the path, so the file that was checked is the one that
// is read. The key buffer is meaningful only when the answer is Read.
KeyFileState readKeyFile(const std::string& path, unsigned char* key, size_t keySize) {
    // O_NOFOLLOW makes a symbolic link at the path fail to open, which counts as unusable;
    // O_CLOEXEC keeps the descriptor from programs started later.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) {
            return KeyFileState::Missing;
        }
        log("keystore: key file %s cannot be opened: %s", path.c_str(), std::strerror(errno));
        return KeyFileState::Unusable;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        log("keystore: key file %s is not a regular file of this user", path.c_str());
        return KeyFileState::Unusable;
    }
    // Compared before reading, so a cut-off or longer file never yields part of a key.
    if (static_cast<size_t>(status.st_size) != keySize) {
        log("keystore: key file %s has the wrong size", path.c_str());
        return KeyFileState::Unusable;
    }
    // The mask picks the rights of group and others: mode 0644 gives 044 and is tightened, 0600
    // gives 0.
    if ((status.st_mode & 077) != 0) {
        // Only the user may read the key; a copy restored with loose permissions is tightened.
        ::fchmod(file.get(), S_IRUSR | S_IWUSR);
        log("keystore: key file %s was readable by others; permissions tightened", path.c_str());
    }
    return readExactly(file.get(), key, keySize) ? KeyFileState::Read : KeyFileState::Unusable;
}

}  // namespace

Keystore* Keystore::getInstance() {
    auto& instance = instanceSlot();
    // The path is fixed when the object is created; a later change of the writable directory takes
    // effect only after destroyInstance.
    if (!instance) {
        instance.reset(new Keystore(FileUtils::getInstance()->getWritablePath() + kFileName));
    }
    return instance.get();
}

void Keystore::destroyInstance() {
    // Pointers obtained earlier become invalid. The next getInstance reads the key file again.
    instanceSlot().reset();
}

Keystore::Keystore(std::string path) : m_path(std::move(path)) {
    // Must come before other libsodium calls. A positive answer means it was already initialised,
    // so only a negative one is a failure.
    if (sodium_init() < 0) {
        log("keystore: the crypto library cannot be initialised; secrets will not be stored");
        return;
    }
    KeyFileState state = readKeyFile(m_path, m_key.data(), m_key.size());
    if (state == KeyFileState::Unusable) {
        setAsideKeyFile("unusable");
        state = KeyFileState::Missing;
    }
    m_hasKey = state == KeyFileState::Read || createKey();
}

Keystore::~Keystore() {
    // Unlike a plain memset, this is not optimised away although the memory is about to go.
    sodium_memzero(m_key.data(), m_key.size());
}

bool Keystore::createKey() {
    crypto_aead_xchacha20poly1305_ietf_keygen(m_key.data());
    // Exclusive creation with owner-only permissions: the key is never readable by others,
    // not even for a moment, and a key that another process created meanwhile is kept.
    FileDescriptor file(
        ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (file.get() < 0) {
        if (errno == EEXIST) {
            // The key from the file overwrites the one just generated, so both processes seal with
            // the same key.
            return readKeyFile(m_path, m_key.data(), m_key.size()) == KeyFileState::Read;
        }
        log("keystore: key file %s cannot be created: %s", m_path.c_str(), std::strerror(errno));
        return false;
    }
    // The key must reach the disk before anything is sealed with it, or a power loss could make
    // those values unreadable. A partly written file is deleted so that the next start can create
    // a new one.
    if (!writeExactly(file.get(), m_key.data(), m_key.size()) || ::fsync(file.get()) != 0) {
        log("keystore: key file %s cannot be written: %s", m_path.c_str(), std::strerror(errno));
        ::unlink(m_path.c_str());
        return false;
    }
    return true;
}

void Keystore::setAsideKeyFile(const char* reason) {
    std::string asidePath = m_path + ".damaged-" + std::to_string(std::time(nullptr));
    // Renaming keeps the old bytes. If that fails the file is deleted, because createKey's
    // exclusive creation needs the path to be free.
    if (std::rename(m_path.c_str(), asidePath.c_str()) != 0) {
        ::unlink(m_path.c_str());
    }
    log("keystore: key file %s: moved aside and replaced by a new key; values sealed with the old "
        "key cannot be opened",
        reason);
}

std::string Keystore::seal(const std::string& clear, const std::string& context) const {
    if (!m_hasKey) {
        log("keystore: no key; the value is not stored");
        return "";
    }
    // With a 24-byte nonce and a 16-byte tag, a text of 5 bytes takes 45 bytes, which become 60
    // base64 characters and 63 with the prefix.
    std::vector<unsigned char> sealed(kNonceBytes + clear.size() + kTagBytes);
    unsigned char* nonce = sealed.data();
    // A nonce must not repeat under one key; at this length random choice makes that practically
    // impossible. Sealing the same text twice therefore gives different results.
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long cipherLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data() + kNonceBytes, &cipherLength, reinterpret_cast<const unsigned char*>(clear.data()),
        clear.size(), reinterpret_cast<const unsigned char*>(context.data()), context.size(), nullptr, nonce,
        m_key.data());
    // The computed length includes a terminating zero, 61 for those 45 bytes; the resize below
    // removes it.
    std::string text(sodium_base64_encoded_len(sealed.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64Variant);
    text.resize(std::strlen(text.c_str()));
    return kSealedPrefix + text;
}

bool Keystore::open(const std::string& sealed, const std::string& context, std::string& clear) const {
    // Emptied first, so each false answer leaves no old text behind.
    clear.clear();
    const size_t prefixLength = std::strlen(kSealedPrefix);
    // A text shorter than the prefix compares as different, so the substr below stays in range.
    if (!m_hasKey || sealed.compare(0, prefixLength, kSealedPrefix) != 0) {
        return false;
    }
    const std::string encoded = sealed.substr(prefixLength);
    if (encoded.empty()) {
        return false;
    }
    // Decoded base64 is never longer than its encoded form, so this is always enough room.
    std::vector<unsigned char> bytes(encoded.size());
    size_t length = 0;
    // With no end pointer given, libsodium refuses characters left over after the base64. The
    // length check keeps the subtraction below from wrapping; exactly 40 bytes is a sealed empty
    // text.
    if (sodium_base642bin(bytes.data(), bytes.size(), encoded.data(), encoded.size(), nullptr, &length,
                          nullptr, kBase64Variant) != 0 ||
        length < kNonceBytes + kTagBytes) {
        return false;
    }
    std::string opened(length - kNonceBytes - kTagBytes, '\0');
    unsigned long long openedLength = 0;
    // Fails when the key, the context or a single byte differs. The output goes to a local text
    // first, so clear receives it only after the tag has been verified.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(opened.data()),
                                                   &openedLength, nullptr, bytes.data() + kNonceBytes,
                                                   length - kNonceBytes,
                                                   reinterpret_cast<const unsigned char*>(context.data()),
                                                   context.size(), bytes.data(), m_key.data()) != 0) {
        return false;
    }
    opened.resize(openedLength);
    clear = std::move(opened);
    return true;
}

}  // namespace engine
