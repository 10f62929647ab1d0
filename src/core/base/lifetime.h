#pragma once

#include <memory>
#include <utility>

namespace brevalon {

// Tells work that may outlive its owner (a queued task, a timer, a dialog's late answer)
// whether the owner is still there. The owner holds a Lifetime as a member, and the work a
// Watch of it or a guarded callable. Main thread only: a Watch says nothing about an owner
// that another thread may be ending meanwhile.
//
// A copy of the owner is another owner: a copied or moved Lifetime starts a lifetime of its
// own, and assignment keeps the one there.
class Lifetime {
public:
    class Watch {
    public:
        bool alive() const { return !m_token.expired(); }

    private:
        friend class Lifetime;
        explicit Watch(std::weak_ptr<const int> token) : m_token(std::move(token)) {}
        std::weak_ptr<const int> m_token;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }

    Watch watch() const { return Watch(m_token); }

    // f, which does nothing once the owner is gone; takes whatever arguments f takes.
    template <class F>
    auto guard(F f) const {
        return [watch = watch(), f = std::move(f)](auto&&... args) mutable {
            if (watch.alive()) f(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<const int> m_token = std::make_shared<const int>(0);
};

}  // namespace brevalon
