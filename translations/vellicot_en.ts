<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Application</name>
    <message>
        <source>不明なエラーです</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>BackupFolder</name>
    <message>
        <source>バックアップ先のフォルダを選んでください。</source>
        <translation>Choose a folder for the backup.</translation>
    </message>
    <message>
        <source>コピー先と同じフォルダは、バックアップ先にできません。</source>
        <translation>The destination folder cannot be the backup folder too.</translation>
    </message>
    <message>
        <source>コピー先フォルダの中は、バックアップ先にできません。</source>
        <translation>A folder inside the destination folder cannot be the backup folder.</translation>
    </message>
    <message>
        <source>メモリカードの中は、バックアップ先にできません。</source>
        <translation>A folder on the memory card cannot be the backup folder.</translation>
    </message>
    <message>
        <source>（空き %1）</source>
        <translation> (%1 free)</translation>
    </message>
    <message>
        <source>バックアップ先：%1</source>
        <translation>Backup to: %1</translation>
    </message>
    <message>
        <source>バックアップ：%1</source>
        <translation>Backup: %1</translation>
    </message>
</context>
<context>
    <name>BackupRow</name>
    <message>
        <source>バックアップ(&amp;B)</source>
        <translation>&amp;Backup</translation>
    </message>
    <message>
        <source>選ぶ(&amp;F)...</source>
        <translation>&amp;Folder...</translation>
    </message>
    <message>
        <source>バックアップ</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>バックアップ先のフォルダを選ぶ</source>
        <translation>Choose the backup folder</translation>
    </message>
    <message>
        <source>バックアップ先</source>
        <translation>Backup folder</translation>
    </message>
    <message>
        <source>（未選択）</source>
        <translation>(none chosen)</translation>
    </message>
    <message>
        <source>バックアップ先：%1</source>
        <translation>Backup to: %1</translation>
    </message>
    <message>
        <source>バックアップ先のフォルダを選びます。いま：%1</source>
        <translation>Chooses the backup folder. Now: %1</translation>
    </message>
    <message>
        <source>バックアップ先のフォルダ</source>
        <translation>Backup folder</translation>
    </message>
</context>
<context>
    <name>BackupTexts</name>
    <message>
        <source>バックアップのコピーがコピー元と一致しません</source>
        <translation>The backup copy does not match the original</translation>
    </message>
    <message>
        <source>バックアップのコピーをバックアップ先のディスク「%1」から読み込めません</source>
        <translation>The backup copy cannot be read from the backup disk “%1”</translation>
    </message>
    <message>
        <source>バックアップ先に同じ名前のファイルが作られました</source>
        <translation>A file of the same name was made in the backup folder</translation>
    </message>
    <message>
        <source>バックアップ先のディスク「%1」が接続されていません</source>
        <translation>The backup disk “%1” is not connected</translation>
    </message>
    <message>
        <source>バックアップ先のディスク「%1」がいっぱいです</source>
        <translation>The backup disk “%1” is full</translation>
    </message>
    <message>
        <source>バックアップ先のフォルダがありません</source>
        <translation>The backup folder is not there</translation>
    </message>
    <message>
        <source>バックアップ先のディスク「%1」は読み取り専用です</source>
        <translation>The backup disk “%1” is read-only</translation>
    </message>
    <message>
        <source>バックアップ先のフォルダに書き込む権限がありません</source>
        <translation>You may not write to the backup folder</translation>
    </message>
    <message>
        <source>バックアップ先のディスク「%1」に書き込めません</source>
        <translation>The backup disk “%1” cannot be written to</translation>
    </message>
    <message>
        <source>バックアップ先のディスク「%1」が取り外されました</source>
        <translation>The backup disk “%1” was removed</translation>
    </message>
    <message>
        <source>。
バックアップなしでコピーしますか？</source>
        <translation>.
Copy without a backup?</translation>
    </message>
    <message>
        <source>コピーしない(&amp;N)</source>
        <translation>Do&amp;n&apos;t copy</translation>
    </message>
    <message>
        <source>バックアップなしでコピーする(&amp;C)</source>
        <translation>&amp;Copy without a backup</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>バックアップのない写真：</source>
        <translation>Photos without a backup: </translation>
    </message>
    <message numerus="yes">
        <source>バックアップできなかった写真 %n個（%1）。</source>
        <translation>
            <numerusform> %n photo could not be backed up (%1).</numerusform>
            <numerusform> %n photos could not be backed up (%1).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BusCardEjector</name>
    <message>
        <source>カードを取り出せます</source>
        <translation>The card can be taken out</translation>
    </message>
    <message>
        <source>ディスクを管理するサービスが応答しないため、カードを取り出せません。ファイルマネージャーから取り出してください。</source>
        <translation>The card cannot be ejected: the disk service does not answer. Eject it from the file manager.</translation>
    </message>
    <message>
        <source>ほかのプログラムがカードを使っているため、取り出せません。そのプログラムを閉じてから、もう一度お試しください。</source>
        <translation>The card cannot be ejected: another program is using it. Close that program and try again.</translation>
    </message>
    <message>
        <source>カードを取り出せませんでした（%1）。</source>
        <translation>The card could not be ejected (%1).</translation>
    </message>
</context>
<context>
    <name>BusNotifications</name>
    <message>
        <source>フォルダを開く</source>
        <translation>Open folder</translation>
    </message>
</context>
<context>
    <name>BusSleepInhibitor</name>
    <message>
        <source>写真をコピーしています</source>
        <translation>Copying photos</translation>
    </message>
</context>
<context>
    <name>CardNews</name>
    <message>
        <source>%1 %2個</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>ほかのフォルダにも新しい写真があります：</source>
        <translation>New photos in other folders too: </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <source>ほかのフォルダに新しい写真 %n個</source>
        <translation>
            <numerusform>%n new photo in other folders</numerusform>
            <numerusform>%n new photos in other folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ほかに新しい写真 %n個</source>
        <translation>
            <numerusform>%n new photo elsewhere</numerusform>
            <numerusform>%n new photos elsewhere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>JPEG以外の写真・動画が %n 個あります（種類「写真と動画」で表示）</source>
        <translation>
            <numerusform>%n photo or video is not a JPEG (shown with “Photos and videos”)</numerusform>
            <numerusform>%n photos and videos are not JPEGs (shown with “Photos and videos”)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>JPEG以外の写真・動画が %n 個あります</source>
        <translation>
            <numerusform>%n photo or video is not a JPEG</numerusform>
            <numerusform>%n photos and videos are not JPEGs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>JPEG以外 %n個</source>
        <translation>
            <numerusform>%n not JPEG</numerusform>
            <numerusform>%n not JPEG</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>一覧にないJPEG（.jpeg など）が %n 個あります（種類「写真と動画」で表示）</source>
        <translation>
            <numerusform>%n JPEG (.jpeg and the like) is not listed (shown with “Photos and videos”)</numerusform>
            <numerusform>%n JPEGs (.jpeg and the like) are not listed (shown with “Photos and videos”)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>一覧にないJPEG（.jpeg など）が %n 個あります</source>
        <translation>
            <numerusform>%n JPEG (.jpeg and the like) is not listed</numerusform>
            <numerusform>%n JPEGs (.jpeg and the like) are not listed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>.jpeg %n個</source>
        <translation>
            <numerusform>.jpeg %n</numerusform>
            <numerusform>.jpeg %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>一覧にない写真・動画が %n 個あります（種類「写真と動画」で表示）</source>
        <translation>
            <numerusform>%n photo or video is not listed (shown with “Photos and videos”)</numerusform>
            <numerusform>%n photos and videos are not listed (shown with “Photos and videos”)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>一覧にない写真・動画が %n 個あります</source>
        <translation>
            <numerusform>%n photo or video is not listed</numerusform>
            <numerusform>%n photos and videos are not listed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>一覧外 %n個</source>
        <translation>
            <numerusform>%n not listed</numerusform>
            <numerusform>%n not listed</numerusform>
        </translation>
    </message>
    <message>
        <source>カードの写真はすべてコピー済みです（2台のディスクで確認）</source>
        <translation>Every photo of the card is copied (proven on two disks)</translation>
    </message>
    <message>
        <source>カードの写真はすべてコピー済みです</source>
        <translation>Every photo of the card is copied</translation>
    </message>
    <message>
        <source>すべてコピー済み</source>
        <translation>All copied</translation>
    </message>
    <message>
        <source>新しい写真はありません（すべてコピー済み）</source>
        <translation>No new photos (all copied)</translation>
    </message>
    <message>
        <source>この種類のファイルはありません</source>
        <translation>No files of this type</translation>
    </message>
    <message numerus="yes">
        <source> ほか%nフォルダ</source>
        <translation>
            <numerusform> and %n more folder</numerusform>
            <numerusform> and %n more folders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>新しい写真 %n個</source>
        <translation>
            <numerusform>%n new photo</numerusform>
            <numerusform>%n new photos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>「%1」</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>
保存されているフォルダを開きます。</source>
        <translation>
The saved folders open.</translation>
    </message>
    <message>
        <source>使い方: vellicot [フォルダ]
メモリカードの写真を、日時から名付けたフォルダにコピーします。

  フォルダ   カードのフォルダ（パスまたは file:// で始まる URI）。
             カードのルートか DCIM なら、DCIM の中で写真のある最後のフォルダを開き、
             新しい写真の残る一番古いフォルダがあれば、そこを開きます。
             カメラのフォルダは、そのまま開きます。
             このユーザーの Vellicot のウィンドウが開いていれば、そこで開きます。
             ケーブルでつないだカメラやスマートフォン（gvfs のフォルダ）は、
             その一つ下のストレージの DCIM も探します。
  --help     この説明を表示して終了します。
  --version  版を表示して終了します。

フォルダ名の書式（右下の欄。英字は大文字でも小文字でも同じ）:
  y yy 年の下二桁      yyyy 四桁の年      g gg 元号（令 令和）  e ee 元号の年（8 08）
  m mm 月   mmm mmmm 月の名前   d dd 日   ddd dddd 曜日   ddddd dddddd 日付
  h hh 時（am/pm a/p ampm が続けば12時間制）  n nn 分  s ss 秒
  t tt 時刻   c 日付と時刻   / : 日付と時刻の区切り   &apos;…&apos; &quot;…&quot; そのまま書く文字
  時の直後の m は分。日本語の文字は連続を区切る（hh時nn分 と書く）。名前は最大255バイト。
  / はフォルダの中のフォルダ（c、ddddd、空の書式の日付にも / が入る。日付だけなら yyyy-mm-dd）。
  例: yyyymmdd-hhnnss → 20261215-230916、gge年m月d日 → 令和8年12月15日
「撮影日ごと」にチェックすると、撮影した日ごとのフォルダに分け、その日の最初の写真の
撮影日時からこの書式で名付けます（設定 DayStartHour で一日の始まりの時刻を変えられます）。
詳しくは man vellicot（日本語: man -L ja vellicot）。
</source>
        <translation>Usage: vellicot [FOLDER]
Copies the photos of a memory card into a folder named from the date and time.

  FOLDER     the card&apos;s folder (a path, or a URI that starts with file://).
             At the card&apos;s root or DCIM, opens the last folder in DCIM with photos,
             or the oldest folder where new photos are left, if there is one.
             A camera&apos;s folder opens as it is.
             When this user&apos;s Vellicot window is open, the folder opens there.
             For a camera or phone on a cable (a gvfs folder), DCIM is also
             looked for in its storages, one level down.
  --help     shows this help and exits.
  --version  shows the version and exits.

Folder name pattern (the box at the bottom right; letters in either case):
  y yy year, two digits  yyyy year, four digits  g gg era (令 令和)  e ee year of the era (8 08)
  m mm month   mmm mmmm month name   d dd day   ddd dddd weekday   ddddd dddddd date
  h hh hour (12-hour when am/pm a/p ampm follows)  n nn minute  s ss second
  t tt time   c date and time   / : date and time separators   &apos;…&apos; &quot;…&quot; text as it is
  An m right after the hour is the minute. A Japanese character ends a run (hh時nn分).
  A name is at most 255 bytes.
  / is a folder inside a folder (c, ddddd and an empty pattern&apos;s date hold / too; a date
  alone is yyyy-mm-dd).
  Example: yyyymmdd-hhnnss → 20261215-230916, yyyy-mm-dd → 2026-12-15
With &quot;By day&quot; ticked, the photos go into one folder per shooting day, named through this
pattern from the moment the day&apos;s first photo was taken (the setting DayStartHour moves
the hour at which a day starts).
More in man vellicot (in Japanese: man -L ja vellicot).
</translation>
    </message>
    <message>
        <source>開くフォルダは1つだけ指定してください：</source>
        <translation>Name only one folder to open: </translation>
    </message>
    <message>
        <source>%1はフォルダではありません。</source>
        <translation>%1 is not a folder.</translation>
    </message>
    <message>
        <source>%1を読み込めません。</source>
        <translation>%1 cannot be read.</translation>
    </message>
</context>
<context>
    <name>CopyRun</name>
    <message numerus="yes">
        <source>コピーするデータがありません。新しい写真 %n個は、選ぶか「全てコピーする」でコピーできます。</source>
        <translation>
            <numerusform>Nothing to copy. Select the %n new photo or tick “Copy all” to copy it.</numerusform>
            <numerusform>Nothing to copy. Select the %n new photos or tick “Copy all” to copy them.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>選ばれたファイルがありません（新しい写真 %n個）。</source>
        <translation>
            <numerusform>No file selected (%n new photo).</numerusform>
            <numerusform>No file selected (%n new photos).</numerusform>
        </translation>
    </message>
    <message>
        <source>コピーするデータがありません。</source>
        <translation>Nothing to copy.</translation>
    </message>
    <message>
        <source>フォルダが作成できません</source>
        <translation>The folder cannot be made</translation>
    </message>
    <message>
        <source>コピーする写真 %1 は、コピー先ディスクの空き %2 に収まりません。
収まる分だけコピーしますか？</source>
        <translation>The photos to copy (%1) do not fit in the destination disk&apos;s free space (%2).
Copy as many as fit?</translation>
    </message>
    <message>
        <source>ASC MHL の履歴を書き込めませんでした。</source>
        <translation>The ASC MHL history could not be written.</translation>
    </message>
    <message>
        <source>コピー先ディスクへの書き込みを確認できません。
コピー先ディスクを確認してください。</source>
        <translation>The writes to the destination disk cannot be confirmed.
Check the destination disk.</translation>
    </message>
    <message>
        <source>コピー先ディスクへの書き込みを確認できません。</source>
        <translation>The writes to the destination disk cannot be confirmed.</translation>
    </message>
    <message numerus="yes">
        <source>%n個のファイルをコピーしました。</source>
        <translation>
            <numerusform>Copied %n file.</numerusform>
            <numerusform>Copied %n files.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>撮影日ごとに%nフォルダ。</source>
        <translation>
            <numerusform> In %n folder by shooting day.</numerusform>
            <numerusform> In %n folders by shooting day.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n個コピーしました。</source>
        <translation>
            <numerusform>%n copied.</numerusform>
            <numerusform>%n copied.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%nフォルダ。</source>
        <translation>
            <numerusform> %n folder.</numerusform>
            <numerusform> %n folders.</numerusform>
        </translation>
    </message>
    <message>
        <source>中止しました。</source>
        <translation>Stopped. </translation>
    </message>
    <message numerus="yes">
        <source>残りの%n個はコピーしていません。</source>
        <translation>
            <numerusform> The other %n was not copied.</numerusform>
            <numerusform> The other %n were not copied.</numerusform>
        </translation>
    </message>
    <message>
        <source>中止：%1個コピー、%2個は未コピー。</source>
        <translation>Stopped: %1 copied, %2 not copied.</translation>
    </message>
    <message>
        <source>コピーの記録を書き込めませんでした。</source>
        <translation> The record of the copies could not be written.</translation>
    </message>
    <message>
        <source>コピーは読み返して確認していません。</source>
        <translation> The copies were not read back.</translation>
    </message>
    <message>
        <source>バックアップ先のディスク「%1」への書き込みを確認できません</source>
        <translation>The writes to the backup disk “%1” cannot be confirmed</translation>
    </message>
    <message>
        <source>%1を読み込めません。
処理を中止します。</source>
        <translation>%1 cannot be read.
The copy stops.</translation>
    </message>
    <message>
        <source>%1のコピーがコピー元と一致しません。
処理を中止します。</source>
        <translation>The copy of %1 does not match the original.
The copy stops.</translation>
    </message>
    <message>
        <source>%1のコピーをコピー先ディスクから読み込めません。
処理を中止します。</source>
        <translation>The copy of %1 cannot be read from the destination disk.
The copy stops.</translation>
    </message>
    <message>
        <source>コピーできません。コピー先ディスクの空き容量を確認してください。</source>
        <translation>The file cannot be copied. Check the free space of the destination disk.</translation>
    </message>
    <message>
        <source>%1が見つかりません。
処理を中止します。</source>
        <translation>%1 is not there.
The copy stops.</translation>
    </message>
    <message>
        <source>コピー先に同名のファイルが存在します。
上書きした場合は、コピー先の同名ファイルは消去されます。
上書きしますか？</source>
        <translation>A file of the same name is at the destination.
Replacing it erases the file at the destination.
Replace it?</translation>
    </message>
    <message>
        <source>コピー先のディスク「%1」が取り外されました。</source>
        <translation>The destination disk “%1” was removed.</translation>
    </message>
    <message>
        <source>
処理を中止します。</source>
        <translation>
The copy stops.</translation>
    </message>
    <message>
        <source>。
処理を中止します。</source>
        <translation>.
The copy stops.</translation>
    </message>
    <message numerus="yes">
        <source>%n個コピー、コピーの記録を書き込めませんでした。</source>
        <translation>
            <numerusform>%n copied, the record of it could not be written.</numerusform>
            <numerusform>%n copied, the record of them could not be written.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>両方のディスクにある写真 %n個。</source>
        <translation>
            <numerusform> %n photo on both disks.</numerusform>
            <numerusform> %n photos on both disks.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DestinationReadiness</name>
    <message>
        <source>。
ディスクを接続して［再試行］を押してください。</source>
        <translation>.
Connect the disk and press Retry.</translation>
    </message>
    <message>
        <source>コピー先のディスク「%1」が接続されていません</source>
        <translation>The destination disk “%1” is not connected</translation>
    </message>
</context>
<context>
    <name>DriveReadiness</name>
    <message>
        <source>%1 が応答しません。
カメラやディスクを確かめて「再試行」ボタンを押して下さい。</source>
        <translation>%1 does not answer.
Check the camera or disk and press Retry.</translation>
    </message>
    <message>
        <source>メディアがセットされていないか、ドライブの準備ができていません。
メディアをセットして「再試行」ボタンを押して下さい。</source>
        <translation>No medium is in the drive, or the drive is not ready.
Put the medium in and press Retry.</translation>
    </message>
</context>
<context>
    <name>EarlierCopies</name>
    <message>
        <source>コピー済み：%1</source>
        <translation>Copied: %1</translation>
    </message>
    <message>
        <source>
（読み返して確認していません）</source>
        <translation>
(not read back)</translation>
    </message>
    <message>
        <source>
（撮影日時が写真にないため、ファイルの日時で撮影日を決めました）</source>
        <translation>
(the photo has no shooting time: its day is the file&apos;s)</translation>
    </message>
    <message>
        <source>メインのコピーなし</source>
        <translation>No main copy</translation>
    </message>
    <message>
        <source>バックアップなし</source>
        <translation>No backup</translation>
    </message>
    <message numerus="yes">
        <source>コピー済みの写真 %n個は、いま接続されていないディスク「%1」にあります</source>
        <translation>
            <numerusform>%n copied photo is on the disk “%1”, not connected now</numerusform>
            <numerusform>%n copied photos are on the disk “%1”, not connected now</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n個は未接続のディスク「%1」にコピー済み</source>
        <translation>
            <numerusform>%n copied to “%1”, not connected</numerusform>
            <numerusform>%n copied to “%1”, not connected</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n個は未接続のディスクにコピー済み</source>
        <translation>
            <numerusform>%n on a disk not connected</numerusform>
            <numerusform>%n on a disk not connected</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FreeSpace</name>
    <message>
        <source>ディスク空き：%1 KB.</source>
        <translation>Free: %1 KB.</translation>
    </message>
    <message>
        <source>バイト</source>
        <translation>bytes</translation>
    </message>
</context>
<context>
    <name>InOutError</name>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>不正なファイル名です</source>
        <translation>Invalid file name</translation>
    </message>
    <message>
        <source>I/O エラー (%1)</source>
        <translation>I/O error (%1)</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>%1 に書き込めません</source>
        <translation>%1 cannot be written</translation>
    </message>
</context>
<context>
    <name>JpegPicture</name>
    <message>
        <source>JPEG エラー #%1</source>
        <translation>JPEG error #%1</translation>
    </message>
    <message>
        <source>ファイル %1 は開けません</source>
        <translation>The file %1 cannot be opened</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>中止(&amp;A)</source>
        <translation>&amp;Abort</translation>
    </message>
    <message>
        <source>再試行(&amp;R)</source>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>無視(&amp;I)</source>
        <translation>&amp;Ignore</translation>
    </message>
    <message>
        <source>すべて(&amp;A)</source>
        <translation>&amp;All</translation>
    </message>
    <message>
        <source>すべていいえ(&amp;O)</source>
        <translation>N&amp;o to All</translation>
    </message>
    <message>
        <source>すべてはい(&amp;A)</source>
        <translation>Yes to &amp;All</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>情報</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>OtherPhotoQuestion</name>
    <message>
        <source>%1 バイト</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>コピー先に同じ名前の別の写真があります：%1
コピー先の写真：%2
カードの写真：%3
両方残すと、カードの写真を %4 としてコピーします。
上書きすると、コピー先の写真は消去されます。</source>
        <translation>Another photo of the same name is at the destination: %1
At the destination: %2
On the card: %3
Keeping both copies the card&apos;s photo as %4.
Replacing erases the photo at the destination.</translation>
    </message>
    <message>
        <source>両方残す(&amp;K)</source>
        <translation>&amp;Keep both</translation>
    </message>
    <message>
        <source>すべて両方残す(&amp;L)</source>
        <translation>Keep both for a&amp;ll</translation>
    </message>
    <message>
        <source>コピーしない(&amp;N)</source>
        <translation>Do&amp;n&apos;t copy</translation>
    </message>
    <message>
        <source>上書きする(&amp;R)</source>
        <translation>&amp;Replace</translation>
    </message>
    <message>
        <source>中止(&amp;A)</source>
        <translation>&amp;Abort</translation>
    </message>
    <message>
        <source>%1&#x3000;%2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>PhotoPairs</name>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>同じ写真の %1 はまだコピーしていません</source>
        <translation>%1 of the same photo is not copied yet</translation>
    </message>
    <message>
        <source>同じ写真の %1 はコピー済みです</source>
        <translation>%1 of the same photo is copied</translation>
    </message>
</context>
<context>
    <name>PixelStore</name>
    <message>
        <source>メモリが不足しています</source>
        <translation>Out of memory</translation>
    </message>
</context>
<context>
    <name>ProvenCopies</name>
    <message>
        <source>カードを見分けられません</source>
        <translation>The card cannot be told apart</translation>
    </message>
    <message>
        <source>コピーした後で写真が変わっています</source>
        <translation>The photo changed after it was copied</translation>
    </message>
    <message>
        <source>コピーがありません</source>
        <translation>No copy</translation>
    </message>
    <message>
        <source>コピーが検証されていません</source>
        <translation>The copy was not verified</translation>
    </message>
    <message>
        <source>コピーがカードの中にあります：%1</source>
        <translation>The copy is on the card: %1</translation>
    </message>
    <message>
        <source>コピーが見つかりません：%1</source>
        <translation>The copy is not there: %1</translation>
    </message>
    <message>
        <source>コピーが変わっています：%1</source>
        <translation>The copy changed: %1</translation>
    </message>
    <message>
        <source>コピーを読み込めません：%1</source>
        <translation>The copy cannot be read: %1</translation>
    </message>
</context>
<context>
    <name>ProvenErase</name>
    <message>
        <source>カードが見つかりません</source>
        <translation>The card is not there</translation>
    </message>
    <message>
        <source>その写真がカードに残っています</source>
        <translation>Its photo stays on the card</translation>
    </message>
    <message>
        <source>カードのファイルを読めません</source>
        <translation>The card&apos;s file cannot be read</translation>
    </message>
    <message>
        <source>消去の途中でカードのファイルが変わりました</source>
        <translation>The card&apos;s file changed during the erase</translation>
    </message>
    <message>
        <source>カードが書き込み禁止です</source>
        <translation>The card is write-protected</translation>
    </message>
    <message>
        <source>カードから消去できません</source>
        <translation>It cannot be erased from the card</translation>
    </message>
    <message>
        <source>フォルダを読めません</source>
        <translation>The folder cannot be read</translation>
    </message>
    <message numerus="yes">
        <source>このカードの写真 %n個には検証済みのコピーがあります。カードから消去しますか？</source>
        <translation>
            <numerusform>%n photo of this card has verified copies. Erase it from the card?</numerusform>
            <numerusform>%n photos of this card have verified copies. Erase them from the card?</numerusform>
        </translation>
    </message>
    <message>
        <source>このカードの写真のうち、検証済みのコピーがあるものをカードから消去しますか？</source>
        <translation>Erase the photos of this card that have verified copies from the card?</translation>
    </message>
    <message>
        <source>
消去する前に、コピーをディスクから読み直して確かめます。</source>
        <translation>
Before the erase, the copies are read again from the disk and checked.</translation>
    </message>
    <message>
        <source>消去しない(&amp;N)</source>
        <translation>Do&amp;n&apos;t erase</translation>
    </message>
    <message>
        <source>消去する(&amp;E)</source>
        <translation>&amp;Erase</translation>
    </message>
    <message numerus="yes">
        <source>カードへの書き込みを確認できません。消去した%n個がカードから消えたかどうかは確かではありません。</source>
        <translation>
            <numerusform>The writes to the card cannot be confirmed. Whether the %n photo erased is gone from the card is not certain.</numerusform>
            <numerusform>The writes to the card cannot be confirmed. Whether the %n photos erased are gone from the card is not certain.</numerusform>
        </translation>
    </message>
    <message>
        <source>カードへの書き込みを確認できません。</source>
        <translation>The writes to the card cannot be confirmed.</translation>
    </message>
    <message numerus="yes">
        <source>%n個をカードから消去しました。</source>
        <translation>
            <numerusform>Erased %n photo from the card.</numerusform>
            <numerusform>Erased %n photos from the card.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n個消去しました。</source>
        <translation>
            <numerusform>%n erased.</numerusform>
            <numerusform>%n erased.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n個は消去していません（%1）。</source>
        <translation>
            <numerusform> %n was not erased (%1).</numerusform>
            <numerusform> %n were not erased (%1).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n個は消去していません。</source>
        <translation>
            <numerusform> %n not erased.</numerusform>
            <numerusform> %n not erased.</numerusform>
        </translation>
    </message>
    <message>
        <source>消去していない写真：
</source>
        <translation>Photos not erased:
</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>StatusLine</name>
    <message>
        <source>&#x3000;</source>
        <translation> · </translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>メモリカードフォルダ</source>
        <translation>Card folder</translation>
    </message>
    <message>
        <source>ディスク空き：</source>
        <translation>Free:</translation>
    </message>
    <message>
        <source>コピー先フォルダ</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>フォルダ書式：</source>
        <translation>Pattern:</translation>
    </message>
    <message>
        <source>リスト更新</source>
        <translation>Refresh the list</translation>
    </message>
    <message>
        <source>画像プレビュー</source>
        <translation>Picture preview</translation>
    </message>
    <message>
        <source>&gt;&gt; コピー(&amp;C)</source>
        <translation>&gt;&gt; &amp;Copy</translation>
    </message>
    <message>
        <source>終了(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>部分コピー時に選択（複数選択可）</source>
        <translation>Select files to copy only them (several at once too)</translation>
    </message>
    <message>
        <source>JPEGファイル(*.jpg)</source>
        <translation>JPEG files (*.jpg)</translation>
    </message>
    <message>
        <source>すべてのファイル (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>写真と動画</source>
        <translation>Photos and videos</translation>
    </message>
    <message>
        <source>全てコピーする</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>撮影日ごと</source>
        <translation>By day</translation>
    </message>
    <message>
        <source>撮影した日ごとのフォルダに分けてコピーします。
フォルダ名は、その日の最初の写真の撮影日時からフォルダ書式で付けます。</source>
        <translation>Copies into one folder per shooting day.
Each folder is named through the pattern from the moment the day&apos;s first photo was taken.</translation>
    </message>
    <message>
        <source>カードを消去(&amp;E)...</source>
        <translation>&amp;Erase card...</translation>
    </message>
    <message>
        <source>検証済みのコピーがある写真を、コピーを読み直して確かめてからカードから消去します</source>
        <translation>Erases from the card the photos that have verified copies, after reading the copies again to check them</translation>
    </message>
    <message>
        <source>取り出す(&amp;J)</source>
        <translation>E&amp;ject</translation>
    </message>
    <message>
        <source>カードをシステムから外して、抜いても大丈夫な状態にします</source>
        <translation>Takes the card off the system so that it can be pulled out safely</translation>
    </message>
    <message>
        <source>カードのフォルダ</source>
        <translation>Card folders</translation>
    </message>
    <message>
        <source>ファイル一覧</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>コピー先のフォルダ</source>
        <translation>Destination folders</translation>
    </message>
    <message>
        <source>フォルダ書式</source>
        <translation>Folder name pattern</translation>
    </message>
    <message>
        <source>コピーの進み具合</source>
        <translation>Copy progress</translation>
    </message>
    <message>
        <source>メモリカード</source>
        <translation>Memory card</translation>
    </message>
    <message>
        <source>コピー先ディスク</source>
        <translation>Destination disk</translation>
    </message>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>撮影日ごとのフォルダに分ける</source>
        <translation>One folder per shooting day</translation>
    </message>
    <message>
        <source>カードから消去</source>
        <translation>Erase from the card</translation>
    </message>
    <message>
        <source>カードを取り出す</source>
        <translation>Eject the card</translation>
    </message>
    <message>
        <source>カードのドライブ</source>
        <translation>Card drive</translation>
    </message>
    <message>
        <source>ファイルの種類</source>
        <translation>File type</translation>
    </message>
    <message>
        <source>コピー先のドライブ</source>
        <translation>Destination drive</translation>
    </message>
    <message>
        <source>%1 は設定ファイルとして読めません。
既定の設定で始めます。</source>
        <translation>%1 cannot be read as a settings file.
The program starts with the default settings.</translation>
    </message>
    <message>
        <source>「%1」はフォルダではありません。</source>
        <translation>“%1” is not a folder.</translation>
    </message>
    <message>
        <source>%1 が応答しません。</source>
        <translation>%1 does not answer.</translation>
    </message>
    <message>
        <source>カメラやディスクが応答しません。</source>
        <translation>A camera or disk does not answer.</translation>
    </message>
    <message>
        <source>このカードには、検証済みのコピーがある写真がありません。</source>
        <translation>No photo of this card has verified copies.</translation>
    </message>
    <message>
        <source>コピーを確かめて、カードから消去しています…</source>
        <translation>Checking the copies and erasing from the card…</translation>
    </message>
    <message>
        <source>表示しているフォルダはカードにありません。</source>
        <translation>The folder shown is not on a card.</translation>
    </message>
    <message>
        <source>カードを取り出しています…</source>
        <translation>Ejecting the card…</translation>
    </message>
    <message numerus="yes">
        <source>このフォルダの新しい写真 %n個はコピーしていません</source>
        <translation>
            <numerusform>%n new photo of this folder was not copied</numerusform>
            <numerusform>%n new photos of this folder were not copied</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>未コピー %n個</source>
        <translation>
            <numerusform>%n not copied</numerusform>
            <numerusform>%n not copied</numerusform>
        </translation>
    </message>
    <message>
        <source>コピーの記録を使用できません。</source>
        <translation>The record of copies cannot be used.</translation>
    </message>
    <message>
        <source>新しいファイル %1個、コピー済み %2個</source>
        <translation>New files: %1, copied before: %2</translation>
    </message>
    <message>
        <source>実例：%1</source>
        <translation>Example: %1</translation>
    </message>
    <message>
        <source>中止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
</context>
</TS>
