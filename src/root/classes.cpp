// Everything the server registers and the type library describes.
#include "root/classes.h"
#include "about/icon.h"
#include "chart/chart.h"
#include "chart/charts.h"
#include "chart/fncinfo.h"
#include "chart/fncinfos.h"
#include "data/dochand.h"
#include "data/data_enums.h"
#include "data/filedialog.h"
#include "data/qelvariant.h"
#include "expr/expr_enums.h"
#include "expr/expression.h"
#include "expr/variable.h"
#include "expr/varset.h"
#include "expr/varsets.h"
#include "frame/collection.h"
#include "frame/error_enums.h"
#include "frame/guids.h"
#include "frame/library_object.h"
#include "input/counter.h"
#include "input/input_enums.h"
#include "input/keyboard.h"
#include "input/mousepointer.h"
#include "root/global.h"
#include "msg/debugprintout.h"
#include "msg/debugprintouts.h"
#include "msg/message.h"
#include "msg/messages.h"
#include "util/list.h"
#include "util/strings.h"
#include "k10_version.h"

namespace k10::root {

using namespace com;
using namespace frame;

const LibraryInfo& Classes() {
    static const ClassInfo* const classes[] = {
        &Global::Class(),
        &LibraryObject::Class(),
        &Collection::Class(),
        &expr::Expression::Class(),
        &expr::VarSets::Class(),
        &expr::VarSet::Class(),
        &expr::Variable::Class(),
        &chart::Charts::Class(),
        &chart::Chart::Class(),
        &chart::FncInfos::Class(),
        &chart::FncInfo::Class(),
        &msg::Messages::Class(),
        &msg::Message::Class(),
        &msg::DebugPrintOuts::Class(),
        &msg::DebugPrintOut::Class(),
        &util::List::Class(),
        &input::Keyboard::Class(),
        &input::MousePointer::Class(),
        &input::Counter::Class(),
        &data::QelVariant::Class(),
        &data::DocHand::Class(),
        &data::FileDialog::Class(),
    };
    static const EnumInfo* const enums[] = {
        &QelErrorsEnum(),
        &QelRtErrors3To98Enum(),
        &QelRtErrors298To746Enum(),
        &QelRtErrors31001To32811Enum(),
        &about::QelIconsEnum(),
        &expr::QelMathOperationEnum(),
        &expr::QelMathPriorityEnum(),
        &expr::QelMathTransModeEnum(),
        &input::QelKbdDelayEnum(),
        &input::QelKbdSpeedEnum(),
        &input::QelVirtualKeysEnum(),
        &input::QelMsgTypeEnum(),
        &msg::QelDPOCallTypeEnum(),
        &util::QelStringTypeEnum(),
        &data::QelDocHandStatEnum(),
        &data::QelFDHelpCommandEnum(),
    };
    static const LibraryInfo lib{L"Korvel10", guids::kLibId, K10_VERSION_MAJOR, K10_VERSION_MINOR,
        L"Korvel10 automation library, from its application object (Global): terms (Expression) and charts, buffers "
        L"(QelVariant), documents (DocHand) and their file dialogs (FileDialog), message queues (Messages), debug output, "
        L"lists (List), collections (Collection), arrays, strings, files, keys, the mouse cursor (MousePointer), a counter "
        L"(Counter) and an about box",
        classes, enums};
    return lib;
}

}  // namespace k10::root
