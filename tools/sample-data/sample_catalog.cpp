/*
 * Builds the fixed lists of a sample data set from one seed: applications in a shuffled order with
 * falling popularity, operating systems with set shares, and several hundred users. Each user is
 * tied to one operating system, machine name and time style. All randomness comes from one
 * RandomSource made in the constructor, so the order of draws there fixes the result for a seed.
 * Each list is built together with a weight vector that becomes a WeightedChoice, whose indices
 * point back into apps, users and os.
 */
#include "sample_catalog.h"

#include <cctype>
#include <cstdio>
#include <set>

namespace tallyscope {

namespace {

// Position here is only the input to the seed-driven shuffle, not the popularity rank.
const char* const appNames[] = {
    "ExcelBridge",       "Orvane Planner",  "Quarnel Studio", "Tallyscope",     "Ledger Sync",
    "Invoice Mate",      "Rostra",          "Fieldbook",      "PayRun Pro",     "DocuMerge",
    "Timesheet Plus",    "Stock Keeper",    "Route Planner",  "Quote Builder",  "Label Printer",
    "Archive Viewer",    "Report Designer", "Budget Tracker", "Contract Desk",  "Asset Register",
    "Mail Merge Studio", "Data Cleaner",    "Form Filler",    "Scan Station",   "Batch Renamer",
    "Price Lister",      "Shift Planner",   "Travel Claims",  "Audit Trail",    "Bank Import",
    "VAT Return",        "Project Hours",   "Order Desk",     "Customer Cards", "Print Queue",
    "Licence Manager",
};

const char* const firstNames[] = {
    "Jan",     "Anna",   "Pieter",  "Sanne", "Mark",  "Lisa",    "Tom",  "Eva",   "Daan",   "Emma",
    "Lucas",   "Sophie", "Thomas",  "Julia", "Bram",  "Fleur",   "Koen", "Laura", "Ruben",  "Iris",
    "Mohamed", "Fatima", "Kevin",   "Linda", "Peter", "Marieke", "Erik", "Nina",  "Jeroen", "Anouk",
    "David",   "Sara",   "Michael", "Emily", "James", "Olivia",  "Noah", "Mia",   "Liam",   "Zoë",
};

// Surnames with spaces, such as "de Vries", lose the space in userName's login styles but keep it
// in the full-name styles.
const char* const lastNames[] = {
    "de Vries", "Jansen",  "de Jong",   "Bakker",       "Visser",   "Smit",     "Meijer",
    "Mulder",   "de Boer", "Bos",       "Vos",          "Peters",   "Hendriks", "van Dijk",
    "Dekker",   "Brouwer", "de Wit",    "Dijkstra",     "Smits",    "de Graaf", "van der Meer",
    "Kok",      "Jacobs",  "Vermeulen", "van den Berg", "Schouten", "Willems",  "Hoekstra",
    "Koster",   "Prins",   "Smith",     "Müller",       "García",   "Nowak",    "Öztürk",
    "Brown",    "Taylor",  "Wilson",    "Martin",       "Dubois",
};

struct OsShare {
    const char* name;
    std::uint64_t weight;
};
// The weights add up to 100, so Windows 11 comes up in about 40 of every 100 picks.
const OsShare osShares[] = {
    {"Windows 11", 40}, {"Windows 10", 28},         {"macOS 14", 10},    {"macOS 13", 5},
    {"macOS 15", 4},    {"Ubuntu 22.04", 5},        {"Ubuntu 24.04", 3}, {"Debian 12", 2},
    {"Fedora 40", 1},   {"Windows Server 2022", 2},
};

// Lowercases byte by byte and, when keepSpaces is false, drops spaces: "de Vries" becomes
// "devries".
std::string lowerAscii(const std::string& text, bool keepSpaces) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' && !keepSpaces) {
            continue;
        }
        // The cast stops bytes above 127 from reaching tolower as negative values, which it does
        // not accept.
        out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string upperAscii(std::string text) {
    for (char& c : text) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// A user name in one of the styles that directories and logins produce.
std::string userName(RandomSource& random) {
    const std::string first = firstNames[random.below(std::size(firstNames))];
    const std::string last = lastNames[random.below(std::size(lastNames))];
    // Ten equally likely buckets set each style's share: three tenths for initial plus surname,
    // two tenths each for the dotted and full-name styles, and one tenth each for the rest.
    switch (random.below(10)) {
    case 0:
    case 1:
    case 2:
        return lowerAscii(first.substr(0, 1), false) + lowerAscii(last, false); // jdevries
    case 3:
    case 4:
        return lowerAscii(first, false) + "." + lowerAscii(last, false); // anna.smit
    case 5:
    case 6:
        return first + " " + last; // Pieter Bakker
    case 7:
        // The initial keeps its case until the whole result is uppercased, so Jan de Vries gives
        // JDEVRIES.
        return upperAscii(first.substr(0, 1) + lowerAscii(last, false)); // JDEVRIES
    case 8:
        return lowerAscii(first, false); // lisa
    default:
        return last + ", " + first; // Bakker, Pieter
    }
}

// Chooses the form by the family the os string starts with; rfind at position 0 tests only the
// prefix.
std::string machineName(RandomSource& random, const std::string& os, const std::string& user) {
    char buffer[32];
    if (os.rfind("Windows", 0) == 0) {
        // Four zero-padded digits, so a draw of 42 gives WS-0042; two users can draw the same
        // number.
        std::snprintf(buffer, sizeof buffer, "WS-%04u", unsigned(random.below(10000)));
        return buffer;
    }
    if (os.rfind("macOS", 0) == 0) {
        std::string who;
        // Keeps only letters, lowercased, so "Bakker, Pieter" gives bakkerpieter and then
        // MBP-bakkerpi or iMac-bakkerpi after the eight-character cut. A user with no letters,
        // such as "--", gets the bare prefix.
        for (const char c : user) {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                who += char(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        return (random.chance(500) ? "MBP-" : "iMac-") + who.substr(0, 8);
    }
    // Every other family, the Linux ones included, gets dev- and two digits, so there are at most
    // 100 such names.
    std::snprintf(buffer, sizeof buffer, "dev-%02u", unsigned(random.below(100)));
    return buffer;
}

// One draw below 1000 is split into bands of 680 plain, 150 fraction, 50 commaMillis, 20 compact,
// 60 utc and 40 offset.
TimeStyle timeStyle(RandomSource& random) {
    const std::uint64_t x = random.below(1000);
    if (x < 680) {
        return TimeStyle::plain;
    }
    if (x < 830) {
        return TimeStyle::fraction;
    }
    if (x < 880) {
        return TimeStyle::commaMillis;
    }
    if (x < 900) {
        return TimeStyle::compact;
    }
    return x < 960 ? TimeStyle::utc : TimeStyle::offset;
}

} // namespace

SampleCatalog::SampleCatalog(std::uint64_t seed) {
    // Mixing in the constant starts this sequence from a different seed than a RandomSource built
    // directly from seed.
    RandomSource random(seed ^ 0x5A17CA7A106ULL);

    // Application popularity falls off like a Zipf law, in a seed-dependent order.
    std::vector<std::size_t> order(std::size(appNames));
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Each position, from the end down, swaps with one drawn from 0 to i inclusive.
    for (std::size_t i = order.size() - 1; i > 0; --i) {
        std::swap(order[i], order[random.below(i + 1)]);
    }
    std::vector<std::uint64_t> appWeights;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        SampleApp app;
        app.name = appNames[order[rank]];
        const auto space = app.name.find(' ');
        if (space != std::string::npos) {
            // substr(space) starts at the space itself, so "Ledger Sync" becomes "Ledger  Sync";
            // only the first space is doubled.
            app.sloppyName = app.name.substr(0, space) + " " + app.name.substr(space);
        }
        // Major versions run from 1 to 9.
        app.major = 1 + int(random.below(9));
        apps.push_back(app);
        // The top-ranked app gets 500000, the second 333333 and the last (rank 35) 27027.
        appWeights.push_back(1'000'000 / (rank + 2));
    }
    appChoice = WeightedChoice(appWeights);

    std::vector<std::uint64_t> osWeights;
    for (const OsShare& share : osShares) {
        os.emplace_back(share.name);
        osWeights.push_back(share.weight);
    }
    // Needed only while users are made; each user's os index comes from it.
    const WeightedChoice osChoice(osWeights);

    // Hundreds of users, a few busy ones and a long tail; blank and "--" stand for
    // runs whose user was not known, and a few accounts are shared.
    std::set<std::string> seen;
    std::vector<std::uint64_t> userWeights;
    // A repeated name returns before any draw, so the user loop simply tries again with a fresh
    // name.
    const auto addUser = [&](std::string name, std::uint64_t weight) {
        if (!seen.insert(name).second) {
            return;
        }
        SampleUser user;
        // Draws for os, machine and time style happen in this order; changing the order changes
        // every user for a seed.
        user.os = osChoice.pick(random);
        user.machine = machineName(random, os[user.os], name);
        user.timeStyle = timeStyle(random);
        // Moved only after machineName has read it.
        user.name = std::move(name);
        users.push_back(std::move(user));
        userWeights.push_back(weight);
    };
    // The fixed accounts take indices 0 to 5. The blank one's 9000 falls between generated ranks
    // 14 (9090) and 15 (8695).
    addUser("", 9'000);
    addUser("--", 6'000);
    addUser("admin", 4'000);
    addUser("Administrator", 2'000);
    addUser("test", 1'000);
    addUser("unknown", 500);
    // 300 to 499 users in all, counting the six fixed ones.
    const std::size_t userCount = 300 + random.below(200);
    for (std::size_t rank = 0; users.size() < userCount; ++rank) {
        // Weights start at 25000 and fall to 400 by rank 492. rank counts attempts, so a rejected
        // duplicate still lowers the next weight.
        addUser(userName(random), 200'000 / (rank + 8));
    }
    userChoice = WeightedChoice(userWeights);
}

} // namespace tallyscope
