#pragma once

namespace brevalon {

class MainQueue;
class Settings;
class Files;
class WebsiteData;
class Haptics;
class Http;
class Pasteboard;
class Credentials;
class UrlOpener;
class Clock;
class AccentSink;

// The process's platform services, installed once by main() before any shared store is
// made. Tests build stores with explicit dependencies and never install one, except the
// tests of composition.
struct Platform {
    MainQueue* mainQueue = nullptr;
    Settings* settings = nullptr;
    Files* files = nullptr;
    WebsiteData* websiteData = nullptr;
    Haptics* haptics = nullptr;
    Http* http = nullptr;
    Pasteboard* pasteboard = nullptr;
    Credentials* credentials = nullptr;
    UrlOpener* urlOpener = nullptr;
    Clock* clock = nullptr;
    AccentSink* accentSink = nullptr;  // may stay null: no chrome to tint

    static void install(const Platform& platform);
    // The installed platform; aborts with a message when main() installed none.
    static const Platform& current();
};

}  // namespace brevalon
