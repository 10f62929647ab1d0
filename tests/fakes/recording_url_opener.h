/*
 * Appends each URL to a list in call order instead of opening it.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace brevalon::fakes {

class RecordingUrlOpener : public UrlOpener {
public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

}  // namespace brevalon::fakes
