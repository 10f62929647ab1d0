#pragma once

namespace brevalon {

class MainQueue;
class Worker;
class Settings;
class Files;
class WebsiteData;
class Haptics;
class Http;
class Pasteboard;
class Credentials;
class UrlOpener;
class FileLauncher;
class Clock;
class AccentSink;
class LocalCalendar;
class DesktopNotifier;
class FileChooser;

// The platform's backends, as the program's entry makes them, handed to the composition
// (app/composition.h), which builds every store and service on them. Nothing reaches these
// through a global.
struct Platform {
    MainQueue* mainQueue = nullptr;
    Worker* worker = nullptr;
    Settings* settings = nullptr;
    Files* files = nullptr;
    WebsiteData* websiteData = nullptr;
    Haptics* haptics = nullptr;
    Http* http = nullptr;
    Pasteboard* pasteboard = nullptr;
    Credentials* credentials = nullptr;
    UrlOpener* urlOpener = nullptr;
    FileLauncher* fileLauncher = nullptr;
    Clock* clock = nullptr;
    AccentSink* accentSink = nullptr;  // may stay null: no chrome to tint
    // Both, or neither: the homework reminders need the local calendar and a notifier.
    LocalCalendar* calendar = nullptr;
    DesktopNotifier* notifier = nullptr;
    FileChooser* fileChooser = nullptr;  // may stay null: no backups to export or import
};

}  // namespace brevalon
