#pragma once
// What the program's own controls share with the platform they came from: the
// horizontal alignment of a caption and the named colours form descriptions use.
// Colour numbers are blue-green-red (red in the low byte), as in platform/Colors.h.

#include "platform/Colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <cstdint>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The horizontal text flag of an alignment.
inline Qt::Alignment HorizontalFlag(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight;
    case taCenter:
        return Qt::AlignHCenter;
    case taLeftJustify:
        break;
    }
    return Qt::AlignLeft;
}

// Standard colours.
constexpr uint32_t clBlack = 0x000000;
constexpr uint32_t clRed = 0x0000FF;
constexpr uint32_t clBlue = 0xFF0000;
constexpr uint32_t clTeal = 0x808000;
constexpr uint32_t clGray = 0x808080;
constexpr uint32_t clWhite = 0xFFFFFF;

// System colours follow the desktop's palette, as they followed the system's.
inline QColor BtnFaceColor() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}
inline QColor GrayTextColor() {
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}
