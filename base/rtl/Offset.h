// Byte offsets of embedded records (links, priorities) inside their owners.
//
// offsetof is limited to standard-layout types; an element that embeds a
// record with virtual operations, or derives from a key class, is not one.
// These helpers measure the offset on a zeroed, never-constructed probe of the
// type instead. Types with virtual bases are not supported.
#pragma once
#include <cstdint>

template <class T, class M>
inline int32_t RtlMemberOffset(M T::*member) {
    alignas(T) static const unsigned char probe[sizeof(T)] = {};
    const T* object = reinterpret_cast<const T*>(probe);
    return int32_t(reinterpret_cast<const unsigned char*>(&(object->*member)) - probe);
}

// Offset of base class B inside T.
template <class T, class B>
inline int32_t RtlBaseOffset() {
    alignas(T) static const unsigned char probe[sizeof(T)] = {};
    const T* object = reinterpret_cast<const T*>(probe);
    return int32_t(reinterpret_cast<const unsigned char*>(static_cast<const B*>(object)) - probe);
}
