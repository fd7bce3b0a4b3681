#pragma once
// Whether the device believes it has a network. Headless it is online unless
// a test says otherwise; the web build asks navigator.onLine.
namespace engine {

class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual bool IsOnline() const { return online_; }
    void SetOnline(bool online) { online_ = online; }

  private:
    bool online_ = true;
};

}  // namespace engine
