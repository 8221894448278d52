/*
 * Defines the analytics payloads as plain structs that describe themselves through a Properties
 * template. A sender fills the fields and passes the record on, and a visitor then receives each
 * property as a name and optional text, without needing to know the struct. Enum fields are turned
 * into text by the Name functions, while unset text fields arrive as null. The order of the visit
 * calls is part of the contract.
 */
#pragma once
#include <optional>
#include <string>

// Analytics records: plain values whose properties, in declaration order, give the event name and its
// text parameters. Properties() hands each one to the visitor as (name, text or null).
namespace Analytics {

using RecordText = std::optional<std::string>;

struct Feature_AD_TRACK {
    enum class Event_Name { ad_track };
    // The values are spelled out because they index the name table; the enumerators keep a leading
    // underscore, which is also part of the text sent.
    enum class ACTION_NAME {
        NONE = 0,
        _request = 1,
        _load = 2,
        _load_fail = 3,
        _show = 4,
        _show_fail = 5,
        _click = 6
    };

    // Not read by Properties, which passes the literal text, so changing the event name means
    // changing that literal.
    Event_Name eventName = Event_Name::ad_track;
    ACTION_NAME action_name = ACTION_NAME::NONE;
    RecordText ad_format, ad_platform, ad_source, placement, status_internet, ad_unit_name,
        mediation_error_info, network_error_info;

    static const char* Name(ACTION_NAME a);
    template <class Visit>
    void Properties(Visit&& visit) const {
        visit("eventName", RecordText("ad_track"));
        // An action left at NONE is visited as the text "NONE", not as null, so a visitor that
        // skips null still sees it.
        visit("action_name", RecordText(Name(action_name)));
        visit("ad_format", ad_format);
        visit("ad_platform", ad_platform);
        visit("ad_source", ad_source);
        visit("placement", placement);
        visit("status_internet", status_internet);
        visit("ad_unit_name", ad_unit_name);
        visit("mediation_error_info", mediation_error_info);
        visit("network_error_info", network_error_info);
    }
};

struct Feature_LEVEL_STATUS {
    enum class EVENT_NAME { level_status };
    enum class ACTION_NAME { NONE = 0, _start = 1, _finish = 2 };
    enum class USE_HELP { NONE = 0, _yes = 1, _no = 2 };
    enum class RESULT { NONE = 0, _win = 1, _lose = 2 };
    enum class MODE { NONE = 0, _career = 1, _gt = 2, _arena = 3 };

    EVENT_NAME eventName = EVENT_NAME::level_status;
    ACTION_NAME action_name = ACTION_NAME::NONE;
    USE_HELP use_help = USE_HELP::NONE;
    // Level and duration are text, so the caller formats the numbers; left unset, they are visited
    // as null.
    RecordText level, duration;
    RESULT result = RESULT::NONE;
    MODE mode = MODE::NONE;

    static const char* Name(ACTION_NAME a);
    static const char* Name(USE_HELP u);
    static const char* Name(RESULT r);
    static const char* Name(MODE m);
    template <class Visit>
    void Properties(Visit&& visit) const {
        visit("eventName", RecordText("level_status"));
        visit("action_name", RecordText(Name(action_name)));
        visit("use_help", RecordText(Name(use_help)));
        visit("level", level);
        visit("duration", duration);
        // A start record, which has no result yet, still passes "NONE" here.
        visit("result", RecordText(Name(result)));
        visit("mode", RecordText(Name(mode)));
    }
};

// The values index the name table, which has one entry for each.
enum class USER_PROPERTIES_TYPE {
    unlock_level = 0,
    time_play = 1,
    status_remove_ads = 2,
    last_force_ads = 3,
    ram_device = 4
};
const char* Name(USER_PROPERTIES_TYPE t);

// A single name and value pair, with no eventName property. A default record names unlock_level
// with a null value, so both fields should be set.
struct USER_PROPERTIES {
    USER_PROPERTIES_TYPE user_properties = USER_PROPERTIES_TYPE::unlock_level;
    RecordText value;

    template <class Visit>
    void Properties(Visit&& visit) const {
        visit("user_properties", RecordText(Name(user_properties)));
        visit("value", value);
    }
};

// Declared with the catalogue; nothing sends them.
struct Feature_APP_REMOVE {
    template <class Visit>
    void Properties(Visit&& visit) const {
        visit("eventName", RecordText("app_remove"));
    }
};
struct Feature_SESSION_START {
    template <class Visit>
    void Properties(Visit&& visit) const {
        visit("eventName", RecordText("session_start"));
    }
};

// Numbering starts at 0 with a real event, so there is no neutral value; a zero-initialised
// variable means fs_total_session_1. New entries need the matching position in the name table.
enum class ML_EVENT_TYPE {
    fs_total_session_1,
    fs_total_session_2,
    fs_total_session_4,
    fs_total_session_6,
    fs_force_ad_success_5,
    fs_force_ad_success_9,
    fs_force_ad_success_12,
    fs_level_win_5,
    fs_level_win_10,
    fs_level_win_15,
    fs_level_win_20,
    session1_rewardads_2,
    session1_rewardads_4,
    session1_rewardads_6,
};
const char* Name(ML_EVENT_TYPE t);

}  // namespace Analytics
