#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_chooser.h"

namespace brevalon::fakes {

// A file dialog the test answers: each request waits until answer() (a path, or nothing for
// a cancel), so a test can also leave one unanswered.
class ScriptedFileChooser : public FileChooser {
public:
    struct Request {
        bool save = false;
        std::string title;
        std::string suggestedName;
        Done done;
    };

    void chooseFileToSave(const std::string& title, const std::string& suggestedName, Done done) override {
        requests.push_back({true, title, suggestedName, std::move(done)});
    }
    void chooseFileToOpen(const std::string& title, Done done) override {
        requests.push_back({false, title, "", std::move(done)});
    }
    // Answers the oldest open request.
    void answer(std::optional<std::filesystem::path> path) {
        Request r = std::move(requests.front());
        requests.erase(requests.begin());
        r.done(std::move(path));
    }

    std::vector<Request> requests;
};

}  // namespace brevalon::fakes
