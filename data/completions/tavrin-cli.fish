# fish completion for tavrin-cli: the command, its options and their values, and the files the
# command takes (photos to compress, .jxl files to restore or verify) besides folders.
complete -c tavrin-cli -f
complete -c tavrin-cli -n __fish_use_subcommand -a compress -d 'JPEG and PNG become JPEG XL'
complete -c tavrin-cli -n __fish_use_subcommand -a restore -d 'JPEG XL becomes JPEG or PNG again'
complete -c tavrin-cli -n __fish_use_subcommand -a verify -d 'Check JPEG XL results, writing nothing'
complete -c tavrin-cli -s j -l jobs -x -d 'Files worked on at once'
complete -c tavrin-cli -s e -l effort -x -a '1 2 3 4 5 6 7 8 9' -d 'Encoder effort'
complete -c tavrin-cli -s s -l source -x -a 'keep trash delete' -d 'What happens to each proven source'
complete -c tavrin-cli -s T -l files-from -r -F -d 'Also take the paths named in a list'
complete -c tavrin-cli -s 0 -l null -d 'Names in the list end with a NUL byte'
complete -c tavrin-cli -l convert-again -d 'Convert even when a proven result is already there'
complete -c tavrin-cli -l json -d 'One JSON object per finished file'
complete -c tavrin-cli -s n -l dry-run -d 'List what would be done and change nothing'
complete -c tavrin-cli -s h -l help -d 'Show the help'
complete -c tavrin-cli -l version -d 'Show the version'

# Folders, and the files whose names match the regular expression.
function __tavrin_cli_files -a pattern
    for path in (__fish_complete_path (commandline -ct))
        set -l name (string split -m1 \t -- $path)[1]
        string match -qr -- "/\$|$pattern" $name; and echo $name
    end
end
complete -c tavrin-cli -n '__fish_seen_subcommand_from compress' -a '(__tavrin_cli_files "(?i)\\.(jpe?g|jpe|jfif|png)\$")'
complete -c tavrin-cli -n '__fish_seen_subcommand_from restore verify' -a '(__tavrin_cli_files "(?i)\\.jxl\$")'
