#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

namespace toolkr {

// What a window's buttons of one kind do, set from outside the window: the window connects
// each button once, and the app layer supplies the handlers (the windows they open, the
// macro controls). Keys are an enum whose last entry is `Count`, so a misspelled button is a
// compile error rather than a dead button. A button without a handler does nothing.
template <typename Key>
class ButtonHandlers {
  public:
    using Handler = std::function<void()>;
    static constexpr std::size_t kCount = static_cast<std::size_t>(Key::Count);

    void set(Key key, Handler handler) { handlers_[index(key)] = std::move(handler); }
    bool has(Key key) const { return static_cast<bool>(handlers_[index(key)]); }
    // Runs the handler, if any; a copy runs, so the handler may replace itself.
    void run(Key key) const {
        if (const Handler handler = handlers_[index(key)]) {
            handler();
        }
    }

  private:
    static constexpr std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    std::array<Handler, kCount> handlers_{};
};

}  // namespace toolkr
