@ECHO OFF
REM Both tools on a real kernel, their effects shown through DOS itself.
REM A: holds the programs, B: is a floppy with DOCS and README.TXT, C: a hard
REM disk with FLOPPY (holding HOST.TXT), DOS\SUB (holding X.TXT) and DATA
REM (holding NOTE.TXT), D: a hard disk with BIN. C: is the current drive.
CTTY COM1
C:
ECHO == usage texts
A:\GRAFTDRV A:
IF ERRORLEVEL 1 ECHO [status 1]
A:\ALIASDRV A:
IF ERRORLEVEL 1 ECHO [status 1]
ECHO == empty listings
A:\GRAFTDRV
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\ALIASDRV
IF NOT ERRORLEVEL 1 ECHO [status 0]

ECHO == join B: to C:\FLOPPY
A:\GRAFTDRV B: C:\FLOPPY
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\GRAFTDRV
ECHO -- DIR, TYPE, COPY and TRUENAME through the join point
DIR /B C:\FLOPPY
TYPE C:\FLOPPY\README.TXT
COPY C:\DATA\NOTE.TXT C:\FLOPPY\NEW.TXT
TRUENAME C:\FLOPPY\NEW.TXT
ECHO -- CD into the join point
CD C:\FLOPPY\DOCS
CD
CD C:\
ECHO -- the joined drive's own letter
DIR /B B:\
ECHO -- join refusals
A:\GRAFTDRV D: C:\FLOPPY
IF ERRORLEVEL 1 ECHO [status 1]
A:\GRAFTDRV B: C:\FLOPPY
IF ERRORLEVEL 1 ECHO [status 1]
A:\GRAFTDRV B: C:\DATA
IF ERRORLEVEL 1 ECHO [status 1]
A:\GRAFTDRV D: C:\
IF ERRORLEVEL 1 ECHO [status 1]
A:\GRAFTDRV D: D:\DOS
IF ERRORLEVEL 1 ECHO [status 1]
A:\GRAFTDRV C: A:\
IF ERRORLEVEL 1 ECHO [status 1]
A:\GRAFTDRV D: C:\NOTHERE\
IF ERRORLEVEL 1 ECHO [status 1]
A:\GRAFTDRV D: /D
IF ERRORLEVEL 1 ECHO [status 1]
A:\GRAFTDRV
ECHO -- no substitution at or below the join point
A:\ALIASDRV G: C:\FLOPPY
IF ERRORLEVEL 1 ECHO [status 1]
A:\ALIASDRV G: c:\floppy\docs
IF ERRORLEVEL 1 ECHO [status 1]
A:\ALIASDRV G: C:FLOPPY
IF ERRORLEVEL 1 ECHO [status 1]
A:\ALIASDRV
A:\GRAFTDRV

ECHO == subst E: for C:\DOS
A:\ALIASDRV E: C:\DOS
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\ALIASDRV
ECHO -- DIR, CD, TYPE and COPY on E:
DIR /B E:\
CD E:\SUB
CD E:
DIR /B E:
TYPE E:X.TXT
COPY C:\DATA\NOTE.TXT E:COPY.TXT
DIR /B C:\DOS\SUB
ECHO -- subst F: for E:\SUB, a subst of a subst
A:\ALIASDRV F: E:\SUB
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\ALIASDRV
DIR /B F:\
ECHO -- refusals between the tools and of subst
A:\GRAFTDRV E: C:\DATA
IF ERRORLEVEL 1 ECHO [status 1]
A:\ALIASDRV B: C:\DATA
IF ERRORLEVEL 1 ECHO [status 1]
A:\ALIASDRV H: C:\DATA
IF ERRORLEVEL 1 ECHO [status 1]
A:\ALIASDRV G: C:\NOTHERE
IF ERRORLEVEL 1 ECHO [status 1]
A:\ALIASDRV D: /D
IF ERRORLEVEL 1 ECHO [status 1]
ECHO -- unsubst F: and E:
A:\ALIASDRV F: /D
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\ALIASDRV E: /D
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\ALIASDRV
DIR /B E:\
ECHO -- subst D:, a drive with a disk of its own, and its removal
A:\ALIASDRV D: C:\DATA
IF NOT ERRORLEVEL 1 ECHO [status 0]
DIR /B D:\
A:\ALIASDRV D: /D
IF NOT ERRORLEVEL 1 ECHO [status 0]
DIR /B D:\

ECHO == unjoin B: with C:'s current directory inside the join point
CD C:\FLOPPY\DOCS
A:\GRAFTDRV B: /D
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\GRAFTDRV
DIR /B B:\
TYPE B:\NEW.TXT
DIR /B C:\FLOPPY
ECHO -- C:'s directory is gone with the join
DIR /B
CD C:\
ECHO -- a substitution of the former join point
A:\ALIASDRV G: C:\FLOPPY
IF NOT ERRORLEVEL 1 ECHO [status 0]
DIR /B G:\
A:\ALIASDRV G: /D
IF NOT ERRORLEVEL 1 ECHO [status 0]

ECHO == a join above a join point
A:\GRAFTDRV B: C:\DOS\SUB
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\GRAFTDRV D: C:\DOS
IF ERRORLEVEL 1 ECHO [status 1]
A:\GRAFTDRV B: /D
IF NOT ERRORLEVEL 1 ECHO [status 0]

ECHO == joins onto current directories
CD C:\DOS\SUB
A:\GRAFTDRV B: C:\DOS
IF ERRORLEVEL 1 ECHO [status 1]
CD C:\
CD D:\BIN
A:\GRAFTDRV B: D:\BIN
IF ERRORLEVEL 1 ECHO [status 1]
CD D:\

ECHO == join D: onto joined B: through a substitution
MD B:\DOCS\X
A:\ALIASDRV E: B:\DOCS
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\GRAFTDRV B: D:\BIN
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\GRAFTDRV D: E:\X
IF ERRORLEVEL 1 ECHO [status 1]
A:\GRAFTDRV B: /D
IF NOT ERRORLEVEL 1 ECHO [status 0]
A:\ALIASDRV E: /D
IF NOT ERRORLEVEL 1 ECHO [status 0]
ECHO == end of scenario
