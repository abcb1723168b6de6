#pragma once

#include <string>

#include "catalogue/SeededRandom.h"

namespace service {

// Composes Traditional Chinese names and texts for the generated catalogue from fixed tables of
// words, so that every text can be held by the Big5 code page the client stores its texts in.
class ChineseNames {
public:
    explicit ChineseNames(SeededRandom& random) : m_random(random) {}

    std::string singerName();  // a person ("林雅婷") or a band ("藍海樂團")
    std::string albumName();
    std::string songName();
    std::string lyricLine();
    std::string albumDescription(const std::string& singer, const std::string& album);
    std::string singerDescription(const std::string& singer);
    std::string eventTitle();
    std::string eventText();
    std::string prizeText(int rank);
    std::string concertName(const std::string& singer);
    std::string musicVideoName(const std::string& song);

private:
    SeededRandom& m_random;  // owned by the catalogue generator, outlives this object
};

}  // namespace service
