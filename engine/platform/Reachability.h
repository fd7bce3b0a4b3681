#pragma once
// Whether the device believes it has a network. Headless it is online unless
// a test (or the driver's `network off`) says otherwise, so runs stay the same
// on every machine; the web build asks navigator.onLine; the desktop window
// asks the machine's network interfaces.
#include <memory>

namespace engine {

class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual bool IsOnline() const { return online_; }
    void SetOnline(bool online) { online_ = online; }

  private:
    bool online_ = true;
};

#if !defined(__EMSCRIPTEN__)
/// Online while any network interface other than loopback is up with an
/// address (IPv4 or IPv6). Nothing is sent: it only reads the interface list.
class InterfaceReachability final : public Reachability {
  public:
    bool IsOnline() const override;
};
#endif

}  // namespace engine
