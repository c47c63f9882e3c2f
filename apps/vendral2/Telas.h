#pragma once
// Registers every screen that the back office has, so that the main
// window's menu items and speed buttons that open them become enabled.
void registraTelasRetaguarda();
