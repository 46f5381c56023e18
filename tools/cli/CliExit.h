#pragma once

// Exit statuses of pelham-cli, the same for every command. Scripts depend on these numbers:
// change none of them, and document any new one in --help, the man page and the README.
enum CliExit : int { Exit_Ok = 0, Exit_Differ = 1, Exit_Trouble = 2, Exit_Refused = 3,
    Exit_Partial = 4, Exit_NotConfirmed = 5, Exit_Receiver = 6, Exit_Corrections = 10,
    Exit_BackupSave = 18, Exit_VerifyDiffers = 19, Exit_Usage = 64 };
