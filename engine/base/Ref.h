#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>

namespace engine {

/// An object that lives as long as a Ref holds it. Counted objects belong to the game thread.
class Counted {
public:
    Counted() = default;
    /// A copy is a new object with references of its own.
    Counted(const Counted&) {}
    Counted& operator=(const Counted&) = delete;
    virtual ~Counted();

    int getReferenceCount() const { return references; }

private:
    template <class>
    friend class Ref;
    template <class>
    friend class Weak;

    void retain() const { ++references; }
    void release() const;
    std::shared_ptr<const bool> lifeSign() const;

    /// Starts at one, so that a constructor may hand out references; `make` adopts that one.
    mutable int references = 1;
    mutable std::shared_ptr<bool> alive;
};

/// Shares the ownership of a Counted object. Converts to and from a plain pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object(object), counted(object)
    {
        if (counted)
            counted->retain();
    }
    Ref(const Ref& other) : object(other.object), counted(other.counted)
    {
        if (counted)
            counted->retain();
    }
    Ref(Ref&& other) noexcept : object(std::exchange(other.object, {})), counted(std::exchange(other.counted, {})) {}
    template <class U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
    ~Ref()
    {
        if (counted)
            counted->release();
    }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(object, other.object);
        std::swap(counted, other.counted);
        return *this;
    }

    /// Takes over the first reference of a newly allocated object.
    static Ref adopt(T* fresh)
    {
        Ref ref;
        ref.counted = ref.object = fresh;
        return ref;
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    operator T*() const { return object; }

private:
    T* object = nullptr;
    /// Kept apart from `object`, so that a Ref to a class that is only declared can be copied and destroyed.
    const Counted* counted = nullptr;
};

/// A pointer that reads as null once its object is gone.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* object) : object(object), alive(object ? static_cast<const Counted*>(object)->lifeSign() : nullptr) {}
    template <class U>
    requires std::convertible_to<U*, T*> Weak(const Ref<U>& ref) : Weak(ref.get()) {}

    T* get() const { return alive && *alive ? object : nullptr; }
    T* operator->() const { return get(); }
    /// Asks the cache for the object and its life sign ahead of a `get`, reading neither.
    void prefetch() const
    {
        __builtin_prefetch(object);
        __builtin_prefetch(alive.get());
    }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

private:
    T* object = nullptr;
    std::shared_ptr<const bool> alive;
};

/// Constructs a Counted object and runs its `bool init()`, if it has one. Null when that fails.
template <class T, class... Args>
Ref<T> make(Args&&... args)
{
    auto ref = Ref<T>::adopt(new T(std::forward<Args>(args)...));
    if constexpr (requires { ref->init(); }) {
        if (!ref->init())
            return nullptr;
    }
    return ref;
}

/// Surrounds every call from the engine into the game. What is handed to `keep` meanwhile stays alive until the
/// outermost scope ends, so that a node may remove itself, or its parent, and carry on.
class CallbackScope {
public:
    CallbackScope();
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

    /// Outside any scope the reference is dropped at once.
    static void keep(Ref<Counted> object);
};

} // namespace engine
