#pragma once

namespace nuvo {

// What a form hands back once edited: the fields the operator changed, as its boxes hold them,
// and every other field as it was read. A save then writes nothing the operator did not touch:
// not a code the drop-down could not show, nor blanks a box trims, nor a value another program
// stored in a form the boxes cannot hold. `untouched` is what the boxes gave right after the
// record was shown.
template <typename Record, typename... Fields>
void keepUntouchedFields(Record& typed, const Record& untouched, const Record& read,
                         Fields... fields) {
    ((typed.*fields == untouched.*fields ? void(typed.*fields = read.*fields) : void()), ...);
}

} // namespace nuvo
