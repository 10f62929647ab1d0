#pragma once

#include <functional>
#include <string>

#include "ui/screen.h"

namespace brevalon {

class AIKeyStore;

// "添加 Key": the sheet that adds one custom AI key. Its fields start empty on every
// presentation (the presenter makes a new one each time); dismiss closes it.
class AIKeyEditorView : public ui::Screen {
public:
    static constexpr const char* keyPlaceholder = "API Key（sk-or-...）";

    AIKeyEditorView(AIKeyStore& keys, std::function<void()> dismiss);

    const std::string& name() const { return m_name; }
    const std::string& key() const { return m_key; }
    // "添加" is enabled: the key holds more than spaces and tabs (line breaks count as text).
    bool canAdd() const;

    ui::Node body() override;
    void add();

private:
    AIKeyStore& m_keys;
    std::function<void()> m_dismiss;
    std::string m_name;
    std::string m_key;
};

}  // namespace brevalon
