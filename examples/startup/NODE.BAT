@ECHO OFF
REM Start-up of one board node on Windows: tally today's callers into the
REM bulletins, then load the board software. Copy it into the board's
REM directory (where Logtally.CFG is) and change the two lines marked EDIT.
REM The package ships it with CR LF line ends, as cmd expects.
REM
REM The exit code (ERRORLEVEL) tells what became of the bulletins:
REM   0 and 74   both bulletins were replaced (74: something after that
REM              failed, and Logtally said what just above);
REM   71 to 73   the plain (71), the ANSI (72) or both (73) bulletins are
REM              neither the earlier nor the new ones; the lines above name
REM              the file and where its earlier text is kept;
REM   any other  the run failed and both earlier bulletins are in place, as
REM              they were; the lines above name what failed.

REM EDIT: the board's directory.
CD /D C:\BBS

LOGTALLY.EXE
SET LOGTALLY_CODE=%ERRORLEVEL%
IF "%LOGTALLY_CODE%"=="0" GOTO BOARD
IF "%LOGTALLY_CODE%"=="74" GOTO REPLACED
IF "%LOGTALLY_CODE%"=="130" GOTO STOPPED
IF "%LOGTALLY_CODE%"=="71" GOTO DAMAGED
IF "%LOGTALLY_CODE%"=="72" GOTO DAMAGED
IF "%LOGTALLY_CODE%"=="73" GOTO DAMAGED
IF "%LOGTALLY_CODE%"=="2" ECHO Logtally: a file was not found: Logtally.CFG or a caller log.
IF "%LOGTALLY_CODE%"=="78" ECHO Logtally: Logtally.CFG was refused; fix the line named above.
IF "%LOGTALLY_CODE%"=="255" ECHO Logtally: a file stayed locked or failed after its retries.
ECHO Logtally ended with exit code %LOGTALLY_CODE%; the earlier bulletins are in place.
GOTO BOARD

:REPLACED
ECHO Logtally: the bulletins were replaced; the message above says what failed after that.
GOTO BOARD

:DAMAGED
ECHO Logtally: a bulletin could not be left as it was; the lines above name it and where its earlier text is kept.
GOTO BOARD

:STOPPED
REM Ctrl-C or Ctrl-Break stops Logtally with code 130, and cmd then asks
REM "Terminate batch job (Y/N)?":
REM Y ends this batch file at once, so nothing below runs and the board is
REM not loaded; N goes on here.
ECHO Logtally was stopped; the earlier bulletins are in place; the board is not loaded.
GOTO END

:BOARD
REM EDIT: the board software of this node.
ECHO Load the board software here.

:END
