// The parts of Store that every back end shares: the current store and scoped groups.

#include <atomic>
#include <exception>

#include "platform/Store.h"

namespace dt {
namespace {

std::atomic<Store*>& CurrentStore() {
  static std::atomic<Store*> current{nullptr};
  return current;
}

}  // namespace

bool Store::Refused() const {
  return refused_ || InUse();
}

Store* Store::Current() {
  return CurrentStore().load();
}

void Store::SetCurrent(Store* store) {
  CurrentStore().store(store);
}

void Store::ForgetCurrent(Store* store) {
  CurrentStore().compare_exchange_strong(store, nullptr);
}

StoreGroup::StoreGroup(Store& store)
    : store_(store), exceptionsAtStart_(std::uncaught_exceptions()) {
  store_.BeginGroup();
}

StoreGroup::~StoreGroup() {
  if (std::uncaught_exceptions() > exceptionsAtStart_) {
    store_.CancelGroup();
  } else {
    store_.CommitGroup();
  }
}

}  // namespace dt
