// The event bridges: each turns its event's arguments into script values,
// runs the handler and writes var arguments back from the parameters the
// handler declares.
#include "kv_iinterpreter.h"
#include "kv_itools.h"

namespace {

Variant ShiftValue(TShiftState Shift)
{
    return Variant(Integer(Shift.Mask()));
}

// Writes parameter Index of the handler into Target, converted by Convert,
// when the handler declares it.
template <class T, class TConvert>
void WriteBack(const TkvCustomEvent* Bridge, Integer Index, T& Target, TConvert Convert)
{
    // HandlerParam returns false when the handler declares too few parameters, and Target then
    // keeps the event's own value. A key handler declared with Sender alone has a count of 1, so
    // index 1 is refused and Key stays as it was.
    Variant value;
    if (Bridge->HandlerParam(Index, value))
        Target = Convert(value);
}

Integer AsInteger(const Variant& Value)
{
    return kvToInteger(Value);
}

bool AsBoolean(const Variant& Value)
{
    return Value.AsBoolean();
}

} // namespace

TMethod TkvNotifyEvent::GetMethod()
{
    return Bridged<void(TObject*)>([](TkvCustomEvent* Bridge, TObject* Sender) {
        Bridge->CallHandler({VarFromObject(Sender)});
    });
}

TMethod TkvMouseEvent::GetMethod()
{
    return Bridged<void(TObject*, TMouseButton, TShiftState, Integer, Integer)>(
        [](TkvCustomEvent* Bridge, TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
            // The values go in the order of the event's own parameters, because CallHandler
            // matches them to the handler's parameters by position and not by name.
            Bridge->CallHandler({VarFromObject(Sender), Variant(Integer(Button)), ShiftValue(Shift), Variant(X), Variant(Y)});
        });
}

TMethod TkvMouseMoveEvent::GetMethod()
{
    return Bridged<void(TObject*, TShiftState, Integer, Integer)>(
        [](TkvCustomEvent* Bridge, TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
            Bridge->CallHandler({VarFromObject(Sender), ShiftValue(Shift), Variant(X), Variant(Y)});
        });
}

TMethod TkvKeyEvent::GetMethod()
{
    return Bridged<void(TObject*, Word&, TShiftState)>([](TkvCustomEvent* Bridge, TObject* Sender, Word& Key,
                                                          TShiftState Shift) {
        // Key is written back only if the handler ran. A false result means the parameters may
        // hold values from an earlier call. Index 1 is Key, since Sender takes index 0.
        if (Bridge->CallHandler({VarFromObject(Sender), Variant(Integer(Key)), ShiftValue(Shift)}))
            WriteBack(Bridge, 1, Key, [](const Variant& V) { return Word(kvToInteger(V)); });
    });
}

TMethod TkvKeyPressEvent::GetMethod()
{
    return Bridged<void(TObject*, Char&)>([](TkvCustomEvent* Bridge, TObject* Sender, Char& Key) {
        if (Bridge->CallHandler({VarFromObject(Sender), Variant(String(Key))}))
            WriteBack(Bridge, 1, Key, [](const Variant& V) {
                const String text = V.AsString();
                // A script may leave text of any length in the parameter. Empty text becomes
                // character 0, and of longer text only the first character counts, so "ab" gives
                // "a".
                return text.isEmpty() ? Char(0) : text[0];
            });
    });
}

TMethod TkvCloseEvent::GetMethod()
{
    return Bridged<void(TObject*, TCloseAction&)>([](TkvCustomEvent* Bridge, TObject* Sender, TCloseAction& Action) {
        Variant value;
        if (Bridge->CallHandler({VarFromObject(Sender), Variant(Integer(Action))}) && Bridge->HandlerParam(1, value)) {
            const Integer action = kvToInteger(value);
            // A number outside caNone to caMinimize is ignored and Action keeps the value it came
            // in with, so no invalid enumeration value reaches the host.
            if (action >= caNone && action <= caMinimize)
                Action = TCloseAction(action);
        }
    });
}

TMethod TkvCloseQueryEvent::GetMethod()
{
    return Bridged<void(TObject*, bool&)>([](TkvCustomEvent* Bridge, TObject* Sender, bool& CanClose) {
        if (Bridge->CallHandler({VarFromObject(Sender), Variant(CanClose)}))
            WriteBack(Bridge, 1, CanClose, AsBoolean);
    });
}

TMethod TkvCanResizeEvent::GetMethod()
{
    return Bridged<void(TObject*, Integer&, Integer&, bool&)>(
        [](TkvCustomEvent* Bridge, TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize) {
            if (!Bridge->CallHandler({VarFromObject(Sender), Variant(NewWidth), Variant(NewHeight), Variant(Resize)}))
                return;
            // Each value is written back on its own. A handler that declares only Sender and
            // NewWidth has a count of 2, so index 1 changes the width while indexes 2 and 3 leave
            // height and Resize alone.
            WriteBack(Bridge, 1, NewWidth, AsInteger);
            WriteBack(Bridge, 2, NewHeight, AsInteger);
            WriteBack(Bridge, 3, Resize, AsBoolean);
        });
}
