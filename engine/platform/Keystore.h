#pragma once

#include <sodium.h>

#include <array>
#include <string>

namespace engine {

// The platform's secret for this application: a random key kept in a file in the writable
// directory that only the user may read. The key never leaves this object; callers seal a
// value into printable text and open it again. Sealing is authenticated encryption bound to a
// context text (the settings key the value is stored under), so a sealed value that was
// altered, cut, made with another key or moved to another key fails to open.
class Keystore {
public:
    static constexpr const char* kFileName = "keystore.key";

    static Keystore* getInstance();
    // Forgets the key; the next getInstance() reads the key file again (tests simulate a restart).
    static void destroyInstance();

    // Printable sealed text; "" when no key is available (the failure is logged).
    std::string seal(const std::string& clear, const std::string& context) const;
    // False, with `clear` emptied, when `sealed` does not open under this key and context.
    bool open(const std::string& sealed, const std::string& context, std::string& clear) const;

    bool hasKey() const { return m_hasKey; }
    const std::string& filePath() const { return m_path; }

    ~Keystore();
    Keystore(const Keystore&) = delete;
    Keystore& operator=(const Keystore&) = delete;

private:
    explicit Keystore(std::string path);
    bool readKey();
    bool createKey();
    void setAsideKeyFile(const char* reason);

    std::string m_path;
    std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES> m_key{};
    bool m_hasKey = false;
};

}  // namespace engine
