/*
 * Maps each SaveList value to its index vector, its member name and its element class, and appends
 * assets to the table those vectors index. A new SaveList value needs a case in all three
 * switches, or it is taken for the earned props.
 */
#include "game/core/save/SaveDocument.h"

namespace booster::save {

std::vector<std::size_t>& SaveDocument::list(SaveList which) {
    // The cast to const selects the other overload; without it this call would recurse endlessly.
    // Casting const away is sound because this object is not const here.
    return const_cast<std::vector<std::size_t>&>(static_cast<const SaveDocument*>(this)->list(which));
}

const std::vector<std::size_t>& SaveDocument::list(SaveList which) const {
    switch (which) {
    case SaveList::Base:
        return _Data_Base;
    case SaveList::Idle:
        return _Data_Idle;
    case SaveList::Realtime:
        return _Data_Realtime;
    case SaveList::Attributes:
        return _Data_Attributes;
    case SaveList::Props:
        return _Data_Props;
    case SaveList::SelectedProps:
        return _Data_SelectedProps;
    case SaveList::EarnedProps:
        // Leaves the switch for the final return, so a value outside the enum also gets a valid
        // reference.
        break;
    }
    return _Data_EarnedProps;
}

// Equal assets are not merged: adding one twice gives two indices. Growth may move the table, so
// keep the index, not a pointer from at().
std::size_t SaveDocument::add(SaveAsset asset) {
    assets.push_back(std::move(asset));
    return assets.size() - 1;
}

const char* saveListMemberName(SaveList which) {
    switch (which) {
    case SaveList::Base:
        return "_Data_Base";
    case SaveList::Idle:
        return "_Data_Idle";
    case SaveList::Realtime:
        return "_Data_Realtime";
    case SaveList::Attributes:
        return "_Data_Attributes";
    case SaveList::Props:
        return "_Data_Props";
    case SaveList::SelectedProps:
        return "_Data_SelectedProps";
    case SaveList::EarnedProps:
        break;
    }
    return "_Data_EarnedProps";
}

const char* saveListElementClass(SaveList which) {
    switch (which) {
    case SaveList::Base:
    case SaveList::Idle:
        return "FloatVariable";
    case SaveList::Realtime:
        return "FloatAlarmingVariable";
    case SaveList::Attributes:
        return "Upgradableproperty";
    // Props, SelectedProps and EarnedProps share this one class.
    default:
        return "PropBase";
    }
}

} // namespace booster::save
