#pragma once

// The name the velka-widgets program owns on the session bus while at least one of its widgets is
// placed. Velka watches it: while nobody owns it, no widget is placed and no snapshot is kept.
inline constexpr char widgetsBusName[] = "com.tavemoor.velka.widgets";
