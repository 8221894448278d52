/*
 * Supplies display names for rivals from a list that starts with built-in names and can be changed
 * by JSON. The built-in list is in place from construction, so picking a name works before
 * FromJson runs or when the JSON has no names.
 */
#include "game/foundation/config/Data_NamePlayer.hpp"

#include "engine/math/Random.hpp"
#include "game/foundation/records/RecordJson.hpp"

std::vector<std::string> Data_NamePlayer::DefaultNames() {
    return {"James",  "Mary",    "John",    "Patricia", "Robert",  "Jennifer", "Michael", "Linda",   "William",
            "Elizabeth", "David", "Barbara", "Richard", "Susan",    "Joseph",  "Jessica",  "Thomas",  "Sarah",
            "Charles", "Karen",   "Daniel",  "Nancy",   "Matthew",  "Lisa",    "Anthony",  "Betty",   "Mark",
            "Margaret", "Donald", "Sandra",  "Steven",  "Ashley",   "Paul",    "Kimberly", "Andrew",  "Emily",
            "Joshua", "Donna",   "Kenneth", "Michelle", "Kevin",    "Carol",   "Brian",    "Amanda",  "George",
            "Melissa", "Edward", "Deborah", "Ronald",  "Stephanie", "Timothy", "Rebecca",  "Jason",   "Laura",
            "Jeffrey", "Sharon", "Ryan",    "Cynthia", "Jacob",     "Kathleen", "Gary",    "Amy",     "Nicholas",
            "Shirley", "Eric",   "Angela",  "Jonathan", "Helen",    "Stephen", "Anna",     "Larry",   "Brenda",
            "Justin",  "Pamela", "Scott",   "Nicole",  "Brandon",   "Emma",    "Benjamin", "Samantha", "Samuel",
            "Katherine", "Gregory", "Christine", "Frank", "Debra",   "Alexander", "Rachel", "Raymond", "Catherine",
            "Patrick", "Carolyn", "Jack",   "Janet",   "Dennis",    "Ruth",    "Jerry",    "Maria",   "Tyler",
            "Heather"};
}

// Draws an index from 0 up to the list size and returns a copy of that entry. Calls are
// independent, so the same name can come up twice in a row; FlagsData draws without repetition
// instead.
std::string Data_NamePlayer::GetPlayerNameRandom() const {
    // With no entries there is no valid index to draw.
    if (namePlayer.empty()) return {};
    return namePlayer[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(namePlayer.size())))];
}

void Data_NamePlayer::FromJson(const nlohmann::json& json) {
    // When the key is absent the list keeps what it had, which on a fresh asset is the built-in
    // names.
    if (auto it = json.find("namePlayer"); it != json.end()) RecordJson::Read(*it, namePlayer);
}
