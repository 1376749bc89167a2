// The arithmetic of term nodes with its checks: runtime errors 5, 6 and 11 where a result is
// not a finite number. The functions named by the operations' table (term_ops.h), shared by the
// plain evaluation of a term and by its compiled steps.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>
#include "frame/errors.h"

namespace k10::expr::arith {

inline double Finite(double r) {
    if (!std::isfinite(r)) frame::RaiseRuntime(6);
    return r;
}

inline double Add(double l, double r) { return Finite(l + r); }
inline double Subtract(double l, double r) { return Finite(l - r); }
inline double Multiply(double l, double r) { return Finite(l * r); }

inline double Divide(double l, double r) {
    if (r == 0) frame::RaiseRuntime(l == 0 ? 6 : 11);
    return Finite(l / r);
}

// The platform's pow(l, 2) to the bit, without its call (the squares' test holds it to that).
// On x87 the product is stored once, rounded to a double as pow's result is.
inline double Squared(double l) {
#if defined(__i386__)
    volatile double s = l * l;
    return s;
#else
    return l * l;
#endif
}

inline double Power(double l, double r) {
    if (l < 0 && r != std::floor(r)) frame::RaiseRuntime(5);
    if (l == 0 && r < 0) frame::RaiseRuntime(11);
    if (r == 2) return Finite(Squared(l));
    return Finite(std::pow(l, r));
}

inline double Root(double x) {
    if (x < 0) frame::RaiseRuntime(5);
    return std::sqrt(x);
}

inline double Logarithm(double x) {
    if (x <= 0) frame::RaiseRuntime(5);
    return std::log(x);
}

inline double Absolute(double x) { return std::fabs(x); }
inline double Exponential(double x) { return Finite(std::exp(x)); }
// A variable's value as a step reads it: a double from memory, never a result still held wider in
// an x87 register.
struct VariableValue {
    double value;
    operator double() const { return value; }
};

// The runtime's sin and cos load the double onto the x87 stack, run FSIN or FCOS and store the
// result as a double, reducing an argument of 2^63 or more themselves (the instruction leaves
// those as they are). The same instruction inline gives the same double without the call, its
// extended copies and the wait for the instruction's status; larger arguments go to the runtime.
// The argument is loaded from memory as a double; a variable's value (Exact) goes onto the x87
// stack as it is.
template <bool Cos, bool Exact>
inline double Trigonometric(double x) {
    constexpr double kRange = 9223372036854775808.0;  // 2^63
    if (!(std::fabs(x) < kRange)) [[unlikely]]
        return Cos ? std::cos(x) : std::sin(x);
    double r;
#if defined(__i386__)
    if constexpr (Exact) {
        double wide;
        if constexpr (Cos) __asm__("fcos" : "=t"(wide) : "0"(x));
        else __asm__("fsin" : "=t"(wide) : "0"(x));
        const volatile double rounded = wide;
        r = rounded;
    } else
#endif
    {
        if constexpr (Cos) __asm__("fldl %1\n\tfcos\n\tfstpl %0" : "=m"(r) : "m"(x) : "st(7)");
        else __asm__("fldl %1\n\tfsin\n\tfstpl %0" : "=m"(r) : "m"(x) : "st(7)");
    }
    return r;
}

inline double Sine(double x) { return Trigonometric<false, false>(x); }
inline double Cosine(double x) { return Trigonometric<true, false>(x); }
inline double Sine(VariableValue x) { return Trigonometric<false, true>(x.value); }
inline double Cosine(VariableValue x) { return Trigonometric<true, true>(x.value); }
inline double Tangent(double x) { return Finite(std::tan(x)); }
inline double ArcTangent(double x) { return std::atan(x); }

// Room for the values an evaluation holds below its top: on the stack for a shallow term.
class ValueRoom {
public:
    explicit ValueRoom(int32_t most) {
        if (most > kLocal) {
            more_.resize(static_cast<size_t>(most));
            at_ = more_.data();
        }
    }
    ValueRoom(const ValueRoom&) = delete;
    ValueRoom& operator=(const ValueRoom&) = delete;
    double* data() { return at_; }

private:
    static constexpr int32_t kLocal = 32;
    double local_[kLocal];
    std::vector<double> more_;
    double* at_ = local_;
};

}  // namespace k10::expr::arith
