#pragma once
// Holders of one to ten values that a routine fills for its caller where it cannot return them:
// CReturnTuple<bool, std::string> has value_0 and value_1.

namespace Orvane::Network {

struct CReturnTupleUnused {};

template <class T0, class T1 = CReturnTupleUnused, class T2 = CReturnTupleUnused,
          class T3 = CReturnTupleUnused, class T4 = CReturnTupleUnused, class T5 = CReturnTupleUnused,
          class T6 = CReturnTupleUnused, class T7 = CReturnTupleUnused, class T8 = CReturnTupleUnused,
          class T9 = CReturnTupleUnused>
struct CReturnTuple {
    T0 value_0{};
    T1 value_1{};
    T2 value_2{};
    T3 value_3{};
    T4 value_4{};
    T5 value_5{};
    T6 value_6{};
    T7 value_7{};
    T8 value_8{};
    T9 value_9{};
};

}  // namespace Orvane::Network
