#include "base/key_codes.h"

#include <array>

namespace kvn {

namespace {

struct KeyName {
    std::uint16_t input_code;  // the kernel's input event code
    std::string_view name;
};

constexpr std::array<KeyName, 133> key_names{{
    {1, "Escape"},          {2, "Digit1"},        {3, "Digit2"},          {4, "Digit3"},
    {5, "Digit4"},          {6, "Digit5"},        {7, "Digit6"},          {8, "Digit7"},
    {9, "Digit8"},          {10, "Digit9"},       {11, "Digit0"},         {12, "Minus"},
    {13, "Equal"},          {14, "Backspace"},    {15, "Tab"},            {16, "KeyQ"},
    {17, "KeyW"},           {18, "KeyE"},         {19, "KeyR"},           {20, "KeyT"},
    {21, "KeyY"},           {22, "KeyU"},         {23, "KeyI"},           {24, "KeyO"},
    {25, "KeyP"},           {26, "BracketLeft"},  {27, "BracketRight"},   {28, "Enter"},
    {29, "ControlLeft"},    {30, "KeyA"},         {31, "KeyS"},           {32, "KeyD"},
    {33, "KeyF"},           {34, "KeyG"},         {35, "KeyH"},           {36, "KeyJ"},
    {37, "KeyK"},           {38, "KeyL"},         {39, "Semicolon"},      {40, "Quote"},
    {41, "Backquote"},      {42, "ShiftLeft"},    {43, "Backslash"},      {44, "KeyZ"},
    {45, "KeyX"},           {46, "KeyC"},         {47, "KeyV"},           {48, "KeyB"},
    {49, "KeyN"},           {50, "KeyM"},         {51, "Comma"},          {52, "Period"},
    {53, "Slash"},          {54, "ShiftRight"},   {55, "NumpadMultiply"}, {56, "AltLeft"},
    {57, "Space"},          {58, "CapsLock"},     {59, "F1"},             {60, "F2"},
    {61, "F3"},             {62, "F4"},           {63, "F5"},             {64, "F6"},
    {65, "F7"},             {66, "F8"},           {67, "F9"},             {68, "F10"},
    {69, "NumLock"},        {70, "ScrollLock"},   {71, "Numpad7"},        {72, "Numpad8"},
    {73, "Numpad9"},        {74, "NumpadSubtract"}, {75, "Numpad4"},      {76, "Numpad5"},
    {77, "Numpad6"},        {78, "NumpadAdd"},    {79, "Numpad1"},        {80, "Numpad2"},
    {81, "Numpad3"},        {82, "Numpad0"},      {83, "NumpadDecimal"},  {85, "Lang5"},
    {86, "IntlBackslash"},  {87, "F11"},          {88, "F12"},            {89, "IntlRo"},
    {90, "Lang3"},          {91, "Lang4"},        {92, "Convert"},        {93, "KanaMode"},
    {94, "NonConvert"},     {96, "NumpadEnter"},  {97, "ControlRight"},   {98, "NumpadDivide"},
    {99, "PrintScreen"},    {100, "AltRight"},    {102, "Home"},          {103, "ArrowUp"},
    {104, "PageUp"},        {105, "ArrowLeft"},   {106, "ArrowRight"},    {107, "End"},
    {108, "ArrowDown"},     {109, "PageDown"},    {110, "Insert"},        {111, "Delete"},
    {113, "AudioVolumeMute"}, {114, "AudioVolumeDown"}, {115, "AudioVolumeUp"}, {116, "Power"},
    {117, "NumpadEqual"},   {119, "Pause"},       {121, "NumpadComma"},   {122, "Lang1"},
    {123, "Lang2"},         {124, "IntlYen"},     {125, "SuperLeft"},     {126, "SuperRight"},
    {127, "ContextMenu"},   {183, "F13"},         {184, "F14"},           {185, "F15"},
    {186, "F16"},           {187, "F17"},         {188, "F18"},           {189, "F19"},
    {190, "F20"},           {191, "F21"},         {192, "F22"},           {193, "F23"},
    {194, "F24"},
}};

}  // namespace

std::string_view key_code_name_of_x11_code(std::uint32_t x11_code) {
    if (x11_code < 8) return {};
    const std::uint32_t input_code = x11_code - 8;
    for (const KeyName& key : key_names) {
        if (key.input_code == input_code) return key.name;
    }
    return {};
}

std::uint32_t x11_code_of_key_code_name(std::string_view name) {
    for (const KeyName& key : key_names) {
        if (key.name == name) return key.input_code + 8u;
    }
    return 0;
}

}  // namespace kvn
