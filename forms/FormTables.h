// The five screens of the form engine as data: form rectangles, fixed labels
// and the focusable fields. Everything the engine draws or navigates comes
// from these tables; nothing about a form is coded elsewhere.
#pragma once

#include <cstdint>

enum FormId : std::int16_t {
    MainMenu = 0,
    PlanetSetup = 1,
    MinorPlanetSetup = 2,
    CometSetup = 3,
    Information = 4,
};

enum class FieldKind : std::int16_t {
    MenuItem = 0,     // Enter opens the target form
    Toggle = 1,       // Space steps the value through a fixed list
    Command = 2,      // Enter calls the field action
    ExitButton = 4,   // Enter calls the field action, which closes the form
    TextField = 5,    // edited as text
    NumberField = 6,  // edited as a number: the first key typed replaces the value
};

struct Rect {
    std::int16_t left, top, right, bottom;  // screen coordinates, inclusive
};

struct FormDef {
    Rect panel;
    Rect helpPanel;
    std::int16_t saveUnder;  // 1: the screen under the panel is put back on close
};

struct LabelDef {
    std::int16_t form;
    std::int16_t column, row;  // screen position of the first character
    const char* text;          // code page 437; as written, before any blanking
};

struct FieldDef {
    std::int16_t id;  // unique over all forms; selects the field action
    std::int16_t column, row;
    std::int16_t width;
    std::int16_t help;    // index into helpTexts
    std::int16_t form;
    std::int16_t target;  // form a MenuItem opens; the own form otherwise
    FieldKind kind;
};

constexpr int FORM_COUNT = 5;
constexpr int LABEL_COUNT = 67;
constexpr int FIELD_COUNT = 53;
constexpr int MAX_FIELD_WIDTH = 21;
constexpr int LABEL_TEXT_CAPACITY = 56;  // longest label plus terminator, with room

extern const FormDef FORMS[FORM_COUNT];
extern const LabelDef LABELS[LABEL_COUNT];
extern const FieldDef FIELDS[FIELD_COUNT];

bool kindHasBuffer(FieldKind kind);
