@ECHO OFF
REM Start-up of one board node on Windows: tally today's callers into the
REM bulletins, then load the board software. Copy it into the board's
REM directory (where Logtally.CFG is) and change the two lines marked EDIT.
REM The package ships it with CR LF line ends, as cmd expects.

REM EDIT: the board's directory.
CD /D C:\BBS

LOGTALLY.EXE
REM ERRORLEVEL n is true for exit code n and above: 0 means both bulletins
REM were written.
IF ERRORLEVEL 1 GOTO FAILED
GOTO BOARD

:FAILED
REM The earlier bulletins are left as they were; the lines above name the
REM file and the operation that failed.
SET LOGTALLY_CODE=%ERRORLEVEL%
IF "%LOGTALLY_CODE%"=="130" GOTO STOPPED
IF "%LOGTALLY_CODE%"=="2" ECHO Logtally: a file was not found: Logtally.CFG or a caller log.
IF "%LOGTALLY_CODE%"=="78" ECHO Logtally: Logtally.CFG was refused; fix the line named above.
IF "%LOGTALLY_CODE%"=="255" ECHO Logtally: a file stayed locked or failed after its retries.
ECHO Logtally ended with exit code %LOGTALLY_CODE%; the bulletins were not changed.

:BOARD
REM EDIT: the board software of this node.
ECHO Load the board software here.
GOTO END

:STOPPED
ECHO Logtally was stopped with Ctrl-C; the board is not loaded.

:END
