#pragma once
// Colours are stored as one number with red in the low byte, then green,
// then blue (the form the settings and tables keep).

#include <QColor>
#include <cstdint>

inline QColor ColorFromBgr(uint32_t value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

inline uint32_t BgrFromColor(const QColor& c) {
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}
