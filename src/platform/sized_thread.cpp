/*
 * Hands a std::function to pthread_create through a void pointer, as a heap object whose ownership
 * passes to the new thread only once that thread exists.
 */
#include "platform/sized_thread.h"

#include <memory>
#include <system_error>

namespace platform {

namespace {
void* RunBody(void* body) {
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
  (*owned)();
  return nullptr;
}
}  // namespace

SizedThread::~SizedThread() {
  if (started_) Join();
}

void SizedThread::Start(std::size_t stack_bytes, std::function<void()> body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, stack_bytes);
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  if (error == 0) error = pthread_create(&thread_, &attributes, RunBody, owned.get());
  pthread_attr_destroy(&attributes);
  // The unique_ptr still owns the body here, so throwing frees it.
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_create");
  owned.release();  // the thread owns it now
  started_ = true;
}

void SizedThread::Join() {
  pthread_join(thread_, nullptr);
  // Keeps the destructor from joining the same thread twice.
  started_ = false;
}

}  // namespace platform
