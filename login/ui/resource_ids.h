// Resource numbers of the login client's dialogs, buttons and pages; read by windres and by the C++ code.
#pragma once

#define IDD_OAUTH_DLG 5000       // partner browser dialog
#define IDD_LOGIN_PASS_DLG 5001  // button strip
#define IDC_BUTTON_XUNYOU 5003   // strip: the partner button
#define IDC_BUTTON_MORE 5004     // strip: the chooser button
#define IDC_BUTTON_OA 5005       // strip: the own-account button
#define IDD_MORE_LOGIN_DLG 5006  // partner chooser
#define IDR_HTML_BLANK 5010      // the blank 10 by 10 page the HTML dialogs start with
#define IDD_WAIT_HIT_DLG 5012    // please-wait window
#define IDC_BROWSER 102          // the browser control inside the HTML dialogs
