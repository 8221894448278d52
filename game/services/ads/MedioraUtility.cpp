/*
 * Turns each ad life-cycle event into one Feature_AD_TRACK record and sends it through the
 * tracker. Record fills the fields common to every step, and each method adds only what its step
 * knows. MedioraConfig subscribes these methods to the ad bus.
 */
#include "game/services/ads/MedioraUtility.hpp"

#include "engine/core/Application.hpp"
#include "game/services/analytics/Tracker.hpp"

namespace Mediora {
namespace {
using Analytics::Feature_AD_TRACK;

// Fields not set here or by the caller keep their empty default, which the record's visitor sees
// as null rather than as empty text.
Feature_AD_TRACK Record(Feature_AD_TRACK::ACTION_NAME action, const AdText& format, const AdText& platform) {
    Feature_AD_TRACK r;
    r.action_name = action;
    r.ad_format = format;
    r.ad_platform = platform;
    // Read when the record is built, so it shows the connection at the time of the event.
    r.status_internet = MedioraUtility::GetStatusInternet();
    return r;
}
// Show and click carry the same fields of the payload.
Feature_AD_TRACK Served(Feature_AD_TRACK::ACTION_NAME action, const AdContent& c) {
    auto r = Record(action, c.adFormat, c.adPlatform);
    r.ad_source = c.adSource;
    r.placement = c.placement;
    r.ad_unit_name = c.adUnitName;
    return r;
}
}  // namespace

std::string MedioraUtility::GetStatusInternet() {
    return eng::Application::internetReachable() ? "1" : "0";
}

void MedioraUtility::TrackingAdsRequest(const AdContent& c) {
    // A request has no source or ad unit in its record; those are added from the load step on.
    Analytics::Tracker::LogEvent(Record(Feature_AD_TRACK::ACTION_NAME::_request, c.adFormat, c.adPlatform));
}

void MedioraUtility::TrackingAdsLoaded(const AdContent& c) {
    auto r = Record(Feature_AD_TRACK::ACTION_NAME::_load, c.adFormat, c.adPlatform);
    r.ad_source = c.adSource;
    r.ad_unit_name = c.adUnitName;
    Analytics::Tracker::LogEvent(r);
}

void MedioraUtility::TrackingAdsLoadFail(const AdErrorContent& c) {
    auto r = Record(Feature_AD_TRACK::ACTION_NAME::_load_fail, c.adFormat, c.adPlatform);
    // A failed load reports both the mediation's and the network's error, but no source or ad
    // unit.
    r.mediation_error_info = c.mediationErrorInfo;
    r.network_error_info = c.networkErrorInfo;
    Analytics::Tracker::LogEvent(r);
}

void MedioraUtility::TrackingAdsShow(const AdContent& c) {
    Analytics::Tracker::LogEvent(Served(Feature_AD_TRACK::ACTION_NAME::_show, c));
}

// Carries the show fields as well as the errors. It sets them itself because Served takes an
// AdContent, not this payload type.
void MedioraUtility::TrackingAdsShowFail(const AdDisplayFailContent& c) {
    auto r = Record(Feature_AD_TRACK::ACTION_NAME::_show_fail, c.adFormat, c.adPlatform);
    r.ad_source = c.adSource;
    r.placement = c.placement;
    r.ad_unit_name = c.adUnitName;
    r.mediation_error_info = c.mediationErrorInfo;
    r.network_error_info = c.networkErrorInfo;
    Analytics::Tracker::LogEvent(r);
}

void MedioraUtility::TrackingAdsClick(const AdContent& c) {
    Analytics::Tracker::LogEvent(Served(Feature_AD_TRACK::ACTION_NAME::_click, c));
}

}  // namespace Mediora
