#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/observable.h"
#include "ui/node.h"

namespace brevalon::ui {

// A screen: presentation state plus body(), which describes it as a tree. The renderer
// subscribes and calls body() again after every publish(). A screen publishes when its own
// state changes and when a store it shows publishes (it subscribes in its constructor and
// republishes). Main thread only.
class Screen : public Observable {
public:
    virtual Node body() = 0;

    // The renderer calls this each time the screen comes into view: when first shown, and
    // again when a screen pushed over it is popped.
    virtual void onAppear() {}

protected:
    using Observable::publish;

    // The onChange of a text field bound to a member of this screen.
    std::function<void(const std::string&)> bindText(std::string& field) {
        return [this, &field](const std::string& text) {
            field = text;
            publish();
        };
    }
};

// A value two screens share: the owner creates it, a sub-screen gets the same pointer (a
// two-way binding), and both may subscribe to learn of changes. set() publishes only when
// the value changes.
template <class T>
class State : public Observable {
public:
    explicit State(T initial) : m_value(std::move(initial)) {}
    static std::shared_ptr<State> make(T initial) { return std::make_shared<State>(std::move(initial)); }

    const T& get() const { return m_value; }
    void set(T value) {
        if (value == m_value) return;
        m_value = std::move(value);
        publish();
    }

private:
    T m_value;
};

using Flag = std::shared_ptr<State<bool>>;

}  // namespace brevalon::ui
