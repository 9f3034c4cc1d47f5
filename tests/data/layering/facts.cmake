# The Qt header folders of the build, with a headless library that links the widgets.
include(${VEXA_BUILD_FACTS})
set(VEXA_HEADLESS_TARGETS vexacore)
set(VEXA_LINKS_vexacore "Qt6::Core;Qt6::Sql;Qt6::Widgets")
