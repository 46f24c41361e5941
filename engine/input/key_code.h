#pragma once
// Keys of the keyboard, named by their place on a US layout (the physical key, so WASD stays under the
// left hand on every layout). The names are the ones the player writes in the input mapping file.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vk::engine {

// KEY(name, scancode suffix): the key's name and the platform scancode it stands for.
#define VK_KEY_CODES(KEY) \
  KEY(A, A) KEY(B, B) KEY(C, C) KEY(D, D) KEY(E, E) KEY(F, F) KEY(G, G) KEY(H, H) KEY(I, I) KEY(J, J)   \
  KEY(K, K) KEY(L, L) KEY(M, M) KEY(N, N) KEY(O, O) KEY(P, P) KEY(Q, Q) KEY(R, R) KEY(S, S) KEY(T, T)   \
  KEY(U, U) KEY(V, V) KEY(W, W) KEY(X, X) KEY(Y, Y) KEY(Z, Z) KEY(Alpha0, 0) KEY(Alpha1, 1)             \
  KEY(Alpha2, 2) KEY(Alpha3, 3) KEY(Alpha4, 4) KEY(Alpha5, 5) KEY(Alpha6, 6) KEY(Alpha7, 7)             \
  KEY(Alpha8, 8) KEY(Alpha9, 9) KEY(Return, RETURN) KEY(Escape, ESCAPE) KEY(Backspace, BACKSPACE)       \
  KEY(Tab, TAB) KEY(Space, SPACE) KEY(Minus, MINUS) KEY(Equals, EQUALS) KEY(LeftBracket, LEFTBRACKET)   \
  KEY(RightBracket, RIGHTBRACKET) KEY(Backslash, BACKSLASH) KEY(Semicolon, SEMICOLON)                   \
  KEY(Quote, APOSTROPHE) KEY(BackQuote, GRAVE) KEY(Comma, COMMA) KEY(Period, PERIOD) KEY(Slash, SLASH)  \
  KEY(CapsLock, CAPSLOCK) KEY(F1, F1) KEY(F2, F2) KEY(F3, F3) KEY(F4, F4) KEY(F5, F5) KEY(F6, F6)       \
  KEY(F7, F7) KEY(F8, F8) KEY(F9, F9) KEY(F10, F10) KEY(F11, F11) KEY(F12, F12)                         \
  KEY(Print, PRINTSCREEN) KEY(ScrollLock, SCROLLLOCK) KEY(Pause, PAUSE) KEY(Insert, INSERT)             \
  KEY(Home, HOME) KEY(PageUp, PAGEUP) KEY(Delete, DELETE) KEY(End, END) KEY(PageDown, PAGEDOWN)         \
  KEY(RightArrow, RIGHT) KEY(LeftArrow, LEFT) KEY(DownArrow, DOWN) KEY(UpArrow, UP)                     \
  KEY(Numlock, NUMLOCKCLEAR) KEY(KeypadDivide, KP_DIVIDE) KEY(KeypadMultiply, KP_MULTIPLY)              \
  KEY(KeypadMinus, KP_MINUS) KEY(KeypadPlus, KP_PLUS) KEY(KeypadEnter, KP_ENTER) KEY(Keypad1, KP_1)     \
  KEY(Keypad2, KP_2) KEY(Keypad3, KP_3) KEY(Keypad4, KP_4) KEY(Keypad5, KP_5) KEY(Keypad6, KP_6)        \
  KEY(Keypad7, KP_7) KEY(Keypad8, KP_8) KEY(Keypad9, KP_9) KEY(Keypad0, KP_0)                           \
  KEY(KeypadPeriod, KP_PERIOD) KEY(Menu, MENU) KEY(LeftControl, LCTRL) KEY(LeftShift, LSHIFT)           \
  KEY(LeftAlt, LALT) KEY(LeftMeta, LGUI) KEY(RightControl, RCTRL) KEY(RightShift, RSHIFT)               \
  KEY(RightAlt, RALT) KEY(RightMeta, RGUI) KEY(AndroidBack, AC_BACK)

enum class KeyCode : uint16_t {
  None = 0,
#define VK_KEY_ENUM(name, scancode) name,
  VK_KEY_CODES(VK_KEY_ENUM)
#undef VK_KEY_ENUM
  Count
};

// The name used in the mapping file ("LeftArrow"); "None" for KeyCode::None.
std::string_view KeyCodeName(KeyCode key);
// Exact, case-sensitive match of a name; nothing for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// The key at a platform scancode; KeyCode::None for keys the engine does not name.
KeyCode KeyCodeFromScancode(int scancode);

}  // namespace vk::engine
