/*
 * Builds each text by drawing entries from the word tables below and joining them with fixed
 * characters; names passed in are inserted as they are. The draws all come from the one generator
 * behind m_random, so each call moves it on and shifts what later calls produce. The size and
 * order of a table decide which word a draw yields: adding, removing or moving an entry changes
 * the texts a given seed leads to. No table may be empty, since pick() reads at least element 0.
 */
#include "catalogue/ChineseNames.h"

#include <vector>

namespace service {

namespace {

using Words = std::vector<std::string>;

const Words kSurnames = {"陳", "林", "黃", "張", "李", "王", "吳", "劉", "蔡", "楊", "許", "鄭", "謝",
                         "洪", "郭", "邱", "曾", "廖", "賴", "徐", "周", "葉", "蘇", "莊", "呂", "江",
                         "何", "蕭", "羅", "高", "潘", "簡", "朱", "鍾", "彭", "游", "詹", "胡", "施",
                         "沈", "余", "盧", "梁", "趙", "顏", "柯", "翁", "魏", "孫", "戴"};

// One character per entry, because singerName() joins one or two of them to a surname.
const Words kGivenNameCharacters = {"偉", "婷", "雅", "怡", "欣", "宇", "傑", "俊", "豪", "志", "明", "華",
                                    "玲", "美", "惠", "淑", "芬", "佳", "慧", "穎", "靜", "芳", "麗", "家",
                                    "瑋", "君", "宏", "文", "彥", "霖", "翔", "凱", "蓉", "萱", "瑜", "琪",
                                    "涵", "庭", "嘉", "恩", "晴", "晨", "曉", "詩", "語", "筠", "綺", "韻",
                                    "薇", "騰", "龍", "鳳", "豐", "輝", "鴻", "寬", "誠", "傳", "廣", "勳"};

const Words kBandWords = {"夜空", "藍海", "星光", "微風", "晨曦", "白鯨", "青鳥", "銀河", "紅磚", "島嶼",
                          "漫遊", "南方", "北極", "雷鳴", "午後", "黑潮", "飛魚", "燈塔", "森林", "霓虹"};

const Words kBandSuffixes = {"樂團", "合唱團", "少年", "姊妹", "兄弟", "樂隊", "二人組"};

const Words kAdjectives = {"藍色", "溫柔", "寂寞", "勇敢", "透明", "遙遠", "安靜", "熱烈", "甜蜜", "憂傷",
                           "燦爛", "永遠", "最後", "第一", "孤單", "自由", "秘密", "瘋狂", "純白", "金色"};

const Words kNouns = {"夜曲", "時光", "季節", "旅行", "星空", "回憶", "青春", "晴天", "遠方", "微笑",
                      "擁抱", "勇氣", "幸福", "城市", "海洋", "雨天", "花園", "月光", "風景", "約定",
                      "日記", "夢想", "告白", "眼淚", "心跳", "翅膀", "故事", "黎明", "煙火", "列車"};

const Words kPlaces = {"海邊", "街角", "雨中", "山頂", "車站", "窗前", "夜裡", "心裡", "天空下", "城市裡"};

const Words kSubjects = {"我", "你", "我們", "他", "妳", "風", "雨", "時間", "星星", "思念"};

const Words kVerbs = {"等待", "想念", "唱著", "記得", "追著", "守著", "看見", "寫下", "走過", "擁抱"};

const Words kObjects = {"那一天",   "你的名字", "最初的夢",   "溫暖的光", "一首歌",
                        "遠方的海", "夏天的風", "昨天的約定", "滿天的星", "回家的路"};

const Words kEventKinds = {"聽歌抽好禮", "新歌搶先聽",   "簽名會",     "演唱會門票大放送",
                           "會員獨享",   "年度金曲票選", "夏日音樂祭", "冬季暖心歌單"};

const Words kPrizes = {"簽名專輯", "演唱會門票", "限量海報", "藍牙耳機",
                       "音樂禮券", "紀念T恤",    "隨身喇叭", "手機殼"};

const Words kConcertKinds = {"世界巡迴演唱會", "小型音樂會", "微電影", "不插電演唱會", "跨年演唱會"};

// Entry i holds the numeral for i + 1. prizeText() indexes this table by rank, so it needs exactly
// ten entries in counting order.
const Words kNumerals = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

}  // namespace

std::string ChineseNames::singerName() {
    // One name in five is a band. Twenty words and seven suffixes allow only 140 different band
    // names, so repeats must be expected.
    if (m_random.percent(20)) {
        return m_random.pick(kBandWords) + m_random.pick(kBandSuffixes);
    }
    std::string name = m_random.pick(kSurnames) + m_random.pick(kGivenNameCharacters);
    // Most people get a second given character, as in 林 + 雅 + 婷; the other 15 percent keep a
    // two-character name such as 林雅. The two draws are independent, so a character may occur
    // twice.
    if (m_random.percent(85)) {
        name += m_random.pick(kGivenNameCharacters);
    }
    return name;
}

std::string ChineseNames::albumName() {
    // between() includes both ends, so the four patterns are equally likely and default stands for
    // 3. Examples in order: 藍色夜曲, 星空的回憶, 第三號夜曲, 海邊的夜曲.
    switch (m_random.between(0, 3)) {
        case 0:
            return m_random.pick(kAdjectives) + m_random.pick(kNouns);
        case 1:
            return m_random.pick(kNouns) + "的" + m_random.pick(kNouns);
        case 2:
            return "第" + m_random.pick(kNumerals) + "號" + m_random.pick(kNouns);
        default:
            return m_random.pick(kPlaces) + "的" + m_random.pick(kNouns);
    }
}

std::string ChineseNames::songName() {
    switch (m_random.between(0, 3)) {
        case 0:
            return m_random.pick(kAdjectives) + "的" + m_random.pick(kNouns);
        case 1:
            return m_random.pick(kVerbs) + m_random.pick(kObjects);
        // A bare noun allows only 30 titles, so different songs can share a name; a song name
        // cannot serve as a key.
        case 2:
            return m_random.pick(kNouns);
        default:
            return m_random.pick(kPlaces) + m_random.pick(kNouns);
    }
}

std::string ChineseNames::lyricLine() {
    // About three lines in ten open with a place and have no subject, as in 在海邊等待那一天; the others
    // follow the pattern 我想念你的名字.
    if (m_random.percent(30)) {
        return "在" + m_random.pick(kPlaces) + m_random.pick(kVerbs) + m_random.pick(kObjects);
    }
    return m_random.pick(kSubjects) + m_random.pick(kVerbs) + m_random.pick(kObjects);
}

std::string ChineseNames::albumDescription(const std::string& singer, const std::string& album) {
    return singer + "全新專輯《" + album + "》，收錄" + m_random.pick(kAdjectives) + "的" +
           m_random.pick(kNouns) + "與" + m_random.pick(kNouns) + "，唱出" + m_random.pick(kObjects) + "。";
}

// The two titles are drawn afresh from the nouns, so they need not match an album or song of this
// singer, and both may be the same.
std::string ChineseNames::singerDescription(const std::string& singer) {
    return singer + "出道以來以" + m_random.pick(kAdjectives) + "的歌聲打動人心，代表作有《" +
           m_random.pick(kNouns) + "》與《" + m_random.pick(kNouns) + "》。";
}

std::string ChineseNames::eventTitle() {
    return m_random.pick(kNouns) + m_random.pick(kEventKinds);
}

std::string ChineseNames::eventText() {
    return "活動期間收聽指定歌曲，即可參加抽獎，" + m_random.pick(kAdjectives) + "好禮等你拿！";
}

// The rank counts from 0 and must not be negative: 0 gives 第一獎, 9 gives 第十獎, and 10 wraps round to
// 第一獎. The number of winners is drawn separately, from 1 to 20.
std::string ChineseNames::prizeText(int rank) {
    return "第" + kNumerals[static_cast<std::size_t>(rank % 10)] + "獎：" + m_random.pick(kPrizes) + " " +
           std::to_string(m_random.between(1, 20)) + "名";
}

std::string ChineseNames::concertName(const std::string& singer) {
    return singer + m_random.pick(kNouns) + m_random.pick(kConcertKinds);
}

std::string ChineseNames::musicVideoName(const std::string& song) {
    return song + " MV";
}

}  // namespace service
