#include "platform/KeyMap.h"

#include "platform/Keyboard.h"
#include "platform/ProgramText.h"

#include <QKeyEvent>

#include <array>

namespace win::detail {

namespace {

struct KeyPair {
    int qtKey;
    UINT virtualKey;
};

// Keys whose codes differ; the unshifted key of each virtual key comes first, so that the
// reverse lookup finds it. Shifted symbols name the key of a US keyboard they sit on.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// The keys of the numeric keypad that have codes of their own.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Slash, VK_DIVIDE},
};

struct KeyState {
    std::array<unsigned char, 256> down{};
    std::array<unsigned char, 256> toggled{};
};

KeyState& State() {
    static KeyState state;
    return state;
}

void SetDown(UINT virtualKey, bool down) {
    State().down[virtualKey & 0xFF] = down ? 1 : 0;
}

} // namespace

UINT VirtualKeyFromQt(const QKeyEvent& event) {
    int key = event.key();
    bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
    if (keypad) {
        for (const KeyPair& pair : kKeypadKeys) {
            if (pair.qtKey == key)
                return pair.virtualKey;
        }
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<UINT>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    for (const KeyPair& pair : kKeys) {
        if (pair.qtKey == key)
            return pair.virtualKey;
    }
    return 0;
}

int QtKeyFromVirtualKey(UINT virtualKey) {
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return static_cast<int>(virtualKey);
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 24)
        return Qt::Key_F1 + static_cast<int>(virtualKey - VK_F1);
    for (const KeyPair& pair : kKeys) {
        if (pair.virtualKey == virtualKey)
            return pair.qtKey;
    }
    return 0;
}

bool IsExtendedKey(const QKeyEvent& event) {
    if (event.modifiers() & Qt::KeypadModifier)
        return event.key() == Qt::Key_Enter || event.key() == Qt::Key_Slash;
    switch (event.key()) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

int CharacterForKey(UINT virtualKey, const InputState& state, const QString& text) {
    if (state.control && !state.alt) {
        if (virtualKey >= 'A' && virtualKey <= 'Z')
            return static_cast<int>(virtualKey - 'A' + 1);
        switch (virtualKey) {
        case VK_OEM_4:
            return 27;
        case VK_OEM_5:
            return 28;
        case VK_OEM_6:
            return 29;
        case VK_RETURN:
            return 10;
        case VK_BACK:
            return 127;
        default:
            return -1;
        }
    }
    switch (virtualKey) {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    case VK_SPACE:
        return ' ';
    default:
        break;
    }
    if (!text.isEmpty()) {
        if (text[0].unicode() < 32 || text[0].unicode() == 127)
            return -1;
        std::string bytes = FromQtText(text.left(1));
        if (bytes.size() != 1 || (bytes[0] == '?' && text[0] != QLatin1Char('?')))
            return -1;
        return static_cast<unsigned char>(bytes[0]);
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<int>(state.shift ? virtualKey : virtualKey + ('a' - 'A'));
    if (virtualKey >= '0' && virtualKey <= '9' && !state.shift)
        return static_cast<int>(virtualKey);
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
        return static_cast<int>('0' + (virtualKey - VK_NUMPAD0));
    return -1;
}

void RecordTakenInput(const QueuedMessage& message) {
    const InputState& state = message.state;
    SetDown(VK_SHIFT, state.shift);
    SetDown(VK_CONTROL, state.control);
    SetDown(VK_MENU, state.alt);
    SetDown(VK_LBUTTON, state.leftButton);
    SetDown(VK_RBUTTON, state.rightButton);
    SetDown(VK_MBUTTON, state.middleButton);
    UINT kind = message.msg.message;
    UINT key = static_cast<UINT>(message.msg.wParam) & 0xFF;
    if (kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN) {
        if (!State().down[key])
            State().toggled[key] ^= 1;
        SetDown(key, true);
    } else if (kind == WM_KEYUP || kind == WM_SYSKEYUP) {
        SetDown(key, false);
    }
}

InputState CurrentInputState() {
    const KeyState& state = State();
    InputState current;
    current.shift = state.down[VK_SHIFT] != 0;
    current.control = state.down[VK_CONTROL] != 0;
    current.alt = state.down[VK_MENU] != 0;
    current.leftButton = state.down[VK_LBUTTON] != 0;
    current.rightButton = state.down[VK_RBUTTON] != 0;
    current.middleButton = state.down[VK_MBUTTON] != 0;
    return current;
}

void ResetKeyState() {
    State() = KeyState{};
}

} // namespace win::detail

namespace win {

SHORT GetKeyState(int virtualKey) {
    const detail::KeyState& state = detail::State();
    unsigned index = static_cast<unsigned>(virtualKey) & 0xFF;
    unsigned value = (state.down[index] ? 0x8000u : 0u) | state.toggled[index];
    return static_cast<SHORT>(static_cast<std::uint16_t>(value));
}

} // namespace win
