/*
 * Holds the answer's values and lists them once as pairs of key and member.
 */
#pragma once
#include <string>

namespace Tarnel {

// The answer of the IP-location look-up.
class IpAndLocationData {
public:
    std::string query;
    std::string ip;
    std::string status;
    std::string countryCode;
    std::string regionName;
    std::string city;
    std::string timezone;
    int offset = 0;
    std::string currency;

    // Self may be const or not, so the same list serves visitors that read and visitors that
    // write. A visitor must accept both std::string and int, and a new member needs its own line
    // here to be visited.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("query", self.query);
        visit("ip", self.ip);
        visit("status", self.status);
        visit("countryCode", self.countryCode);
        visit("regionName", self.regionName);
        visit("city", self.city);
        visit("timezone", self.timezone);
        visit("offset", self.offset);
        visit("currency", self.currency);
    }
};

}  // namespace Tarnel
