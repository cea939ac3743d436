// Reference counting shared across threads, and the smart pointer that holds such references.
//
// Thread safety: AddRef/Release may be called from any thread; the count is atomic. The
// destruct policy runs on the thread that released the last reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace async_task {

namespace destruct {
// Deletes the object through its (virtual) destructor.
struct RefCountedThreadPtrDestruct {
  template <class T>
  static void Destruct(const T* object) {
    delete object;
  }
};
}  // namespace destruct

// Base of every object whose lifetime is shared between threads. Use scoped_refptr to hold
// references; call AddRef/Release by hand only where ownership crosses a raw pointer.
template <class T, class Policy = destruct::RefCountedThreadPtrDestruct>
class RefCountedThreadSafe {
 public:
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      Policy::Destruct(static_cast<const T*>(this));
    }
  }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }

 protected:
  RefCountedThreadSafe() = default;
  ~RefCountedThreadSafe() = default;

 private:
  RefCountedThreadSafe(const RefCountedThreadSafe&) = delete;
  RefCountedThreadSafe& operator=(const RefCountedThreadSafe&) = delete;

  mutable std::atomic<int32_t> count_{0};
};

// Holds one counted reference to T (anything with AddRef/Release).
template <class T>
class scoped_refptr {
 public:
  scoped_refptr() = default;
  scoped_refptr(T* p) : ptr_(p) {  // NOLINT: implicit like a raw pointer
    if (ptr_) ptr_->AddRef();
  }
  scoped_refptr(const scoped_refptr& other) : scoped_refptr(other.ptr_) {}
  scoped_refptr(scoped_refptr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
  template <class U>
  scoped_refptr(const scoped_refptr<U>& other) : scoped_refptr(other.get()) {}
  ~scoped_refptr() {
    if (ptr_) ptr_->Release();
  }
  scoped_refptr& operator=(T* p) {
    if (p) p->AddRef();
    T* old = ptr_;
    ptr_ = p;
    if (old) old->Release();
    return *this;
  }
  scoped_refptr& operator=(const scoped_refptr& other) { return *this = other.ptr_; }
  scoped_refptr& operator=(scoped_refptr&& other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

}  // namespace async_task
