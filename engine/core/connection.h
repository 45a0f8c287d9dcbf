#pragma once
// A scoped connection: the one form every subscription takes. Whoever subscribes owns
// the connection, and its end (destruction, Reset, or a move onto it) takes the
// subscription out. The source may end first: a `ConnectionSource` tells each connection
// made to it as it goes, and a source that cannot (a bank of values) says through
// `Ops::live` whether it still holds the subscription. Move-only; making, moving and
// ending one allocates nothing.

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace engine {

class Connection;

// Base of a source whose end or move must reach the connections made to it. A copy is a
// new source with none; a move takes them along.
class ConnectionSource {
 public:
  ConnectionSource() = default;
  ConnectionSource(const ConnectionSource&) noexcept {}
  ConnectionSource& operator=(const ConnectionSource&) noexcept { return *this; }
  ConnectionSource(ConnectionSource&& o) noexcept;
  ConnectionSource& operator=(ConnectionSource&& o) noexcept;
  ~ConnectionSource() { DetachConnections(); }

 protected:
  // The connections made so far end as nothing: they no longer reach this source.
  void DetachConnections() noexcept;

 private:
  friend class Connection;
  void TakeOver(ConnectionSource& o) noexcept;
  Connection* head_ = nullptr;
};

class Connection {
 public:
  static constexpr size_t kPayloadSize = 56;
  struct Ops {
    // Takes the subscription out of its source; called once, while connected.
    void (*end)(Connection& c);
    // Whether the source still holds it; null when being attached says so.
    bool (*live)(const Connection& c) = nullptr;
  };

  Connection() noexcept = default;
  // `source`, when given, is told of; `target` and `payload` are what `ops` need.
  template <class P>
  Connection(const Ops& ops, void* target, const P& payload, ConnectionSource* source = nullptr) noexcept
      : ops_(&ops), target_(target) {
    static_assert(sizeof(P) <= kPayloadSize && std::is_trivially_copyable_v<P>);
    std::memcpy(payload_, &payload, sizeof(P));
    if (source) Attach(*source);
  }
  Connection(Connection&& o) noexcept { MoveFrom(o); }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Reset();
      MoveFrom(o);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Reset(); }

  // Ends the subscription if it still runs; the connection is empty afterwards.
  void Reset() noexcept;
  bool Connected() const noexcept;

  void* Target() const { return target_; }
  template <class S>
  S* Source() const {
    return static_cast<S*>(source_);
  }
  template <class P>
  P Payload() const {
    P p;
    std::memcpy(&p, payload_, sizeof(P));
    return p;
  }

 private:
  friend class ConnectionSource;
  void Attach(ConnectionSource& s) noexcept;
  void Detach() noexcept;
  void MoveFrom(Connection& o) noexcept;

  const Ops* ops_ = nullptr;
  void* target_ = nullptr;
  ConnectionSource* source_ = nullptr;
  Connection* prev_ = nullptr;
  Connection* next_ = nullptr;
  alignas(void*) unsigned char payload_[kPayloadSize] = {};
};

// --- inline definitions (hot in subscribe and unsubscribe paths) ---

inline void Connection::Attach(ConnectionSource& s) noexcept {
  source_ = &s;
  prev_ = nullptr;
  next_ = s.head_;
  if (next_) next_->prev_ = this;
  s.head_ = this;
}

inline void Connection::Detach() noexcept {
  if (!source_) return;
  if (prev_) prev_->next_ = next_;
  else source_->head_ = next_;
  if (next_) next_->prev_ = prev_;
  source_ = nullptr;
  prev_ = next_ = nullptr;
}

inline void Connection::MoveFrom(Connection& o) noexcept {
  ops_ = o.ops_;
  target_ = o.target_;
  std::memcpy(payload_, o.payload_, kPayloadSize);
  source_ = o.source_;
  prev_ = o.prev_;
  next_ = o.next_;
  if (source_) {
    if (prev_) prev_->next_ = this;
    else source_->head_ = this;
    if (next_) next_->prev_ = this;
  }
  o.ops_ = nullptr;
  o.source_ = nullptr;
  o.prev_ = o.next_ = nullptr;
}

inline bool Connection::Connected() const noexcept {
  if (!ops_) return false;
  return ops_->live ? ops_->live(*this) : source_ != nullptr;
}

inline void Connection::Reset() noexcept {
  if (Connected()) ops_->end(*this);
  Detach();
  ops_ = nullptr;
}

inline void ConnectionSource::DetachConnections() noexcept {
  while (head_) {
    Connection* c = head_;
    c->Detach();
    c->ops_ = nullptr;  // nothing left to end
  }
}

inline void ConnectionSource::TakeOver(ConnectionSource& o) noexcept {
  head_ = o.head_;
  o.head_ = nullptr;
  for (Connection* c = head_; c; c = c->next_) c->source_ = this;
}

inline ConnectionSource::ConnectionSource(ConnectionSource&& o) noexcept { TakeOver(o); }

inline ConnectionSource& ConnectionSource::operator=(ConnectionSource&& o) noexcept {
  if (this != &o) {
    DetachConnections();
    TakeOver(o);
  }
  return *this;
}

}  // namespace engine
