#include "game/core/StaticUtils.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Kind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>

namespace booster {

// Our kinds have no generic definitions, so each class is its own definition.
bool StaticUtils::IsSubclassOfRawGeneric(const Kind* generic, const Kind* toCheck) {
    const Kind* root = &Object::staticKind();
    for (; toCheck && toCheck != root; toCheck = toCheck->base)
        if (toCheck == generic) return true;
    return false;
}

// Ties rounded away from zero (printf would round them to even), digits grouped nowhere, the
// decimal mark taken from the global locale.
std::size_t StaticUtils::formatFixed(double value, int decimals, char* out, std::size_t size) {
    if (size == 0) return 0;
    const bool finite = std::isfinite(value);
    if (finite) {
        const double scale = std::pow(10.0, decimals);
        const double units = std::round(value * scale);
        // The HUD writes its counters every frame: a rounded value of a sensible size gets its
        // digits here rather than from the C library's general formatting, to the same characters
        // (below 1e15 units of the last digit, units / scale prints back as exactly these digits).
        if (decimals >= 0 && decimals <= 9 && std::fabs(units) < 1e15) {
            char digits[24];
            std::size_t count = 0;
            auto u = static_cast<unsigned long long>(std::fabs(units));
            do {
                digits[count++] = static_cast<char>('0' + u % 10);
                u /= 10;
            } while (u != 0 || count <= static_cast<std::size_t>(decimals));
            char text[32];
            std::size_t n = 0;
            if (units < 0) text[n++] = '-'; // never for -0
            while (count > 0) {
                if (count == static_cast<std::size_t>(decimals))
                    text[n++] = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
                text[n++] = digits[--count];
            }
            n = std::min(n, size - 1);
            std::memcpy(out, text, n);
            out[n] = '\0';
            return n;
        }
        value = units / scale;
        if (value == 0) value = 0; // no "-0" for small negatives
    }
    const int n = std::snprintf(out, size, "%.*f", decimals, value);
    const std::size_t len = n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), size - 1) : 0;
    out[len] = '\0';
    if (finite && decimals > 0) {
        // Whatever mark the C library used (it follows LC_NUMERIC), the C++ locale decides.
        const char mark = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
        for (std::size_t i = 0; i < len; ++i)
            if (out[i] != '-' && (out[i] < '0' || out[i] > '9')) {
                out[i] = mark;
                break;
            }
    }
    return len;
}

std::size_t StaticUtils::numberToShortSTR(float value, char* out, std::size_t size) {
    if (!(value >= 1000.0f)) return formatFixed(value, 0, out, size); // NaN lands here too
    const float k = value / 1000.0f;
    // The choice counts the characters of k in the default two decimals, after rounding, so
    // 99.996 thousand ("100.00", six characters) is written without decimals.
    char probe[64];
    const std::size_t length = formatFixed(k, 2, probe, sizeof probe);
    const int decimals = length >= 6 ? 0 : (length >= 4 ? 1 : 2);
    std::size_t n = formatFixed(k, decimals, out, size);
    if (n + 1 < size) {
        out[n++] = 'K';
        out[n] = '\0';
    }
    return n;
}

std::string StaticUtils::numberToShortSTR(float value) {
    char buf[64];
    const std::size_t n = numberToShortSTR(value, buf, sizeof buf);
    return std::string(buf, n);
}

void StaticUtils::bounceGameObject(GameObject* go, GameObject* host, int times, float interval, float scale,
                                   float step) {
    if (!go || !host || host->components().empty()) return;
    host->components().front()->startRoutine(bounce(Ref<GameObject>(go), times, interval, scale, step));
}

Routine StaticUtils::bounce(Ref<GameObject> go, int times, float interval, float scale, float step) {
    if (!go) co_return;
    const Vec3 start = go->transform().localScale();
    const float startLength = glm::length(start);
    // A step that cannot grow or shrink would loop for ever.
    if (!(step > 0) || !(startLength > 0)) co_return;
    for (int i = 0; i < times; ++i) {
        while (go && glm::length(go->transform().localScale()) < startLength * scale) {
            go->transform().setLocalScale(go->transform().localScale() * (1 + step));
            co_await waitSeconds(interval);
        }
        while (go && glm::length(go->transform().localScale()) > startLength) {
            go->transform().setLocalScale(go->transform().localScale() / (1 + step));
            co_await waitSeconds(interval);
        }
        if (!go) co_return;
    }
    go->transform().setLocalScale(start);
}

} // namespace booster
