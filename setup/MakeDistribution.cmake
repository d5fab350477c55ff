# Makes the distribution: one directory that stands for every disk, holding the installer,
# its script with the space the parts need, the program's icon, ZENTOR.ZIP (the program, its
# help and the sphere its material window previews on) and SAMPLES.ZIP (the sample
# projects), packed by zip.
#
#   cmake -DOUT=<dir> -DSETUP=<setup> -DZENTOR=<zentor> -DHELP=<zentor.hlp> -DICON=<png>
#         -DSPHERE=<sphere.prm> -DSAMPLES=<samples dir> -DSTAMP=<file> -P MakeDistribution.cmake

find_program(ZIP zip REQUIRED)

set(stage ${OUT}.stage)
file(REMOVE_RECURSE ${OUT} ${stage})
file(MAKE_DIRECTORY ${OUT} ${stage}/program ${stage}/tutorials/SAMPLES)

file(COPY ${ZENTOR} ${HELP} ${SPHERE} DESTINATION ${stage}/program)
# The samples as the repository holds them, without what running the program leaves there.
file(GLOB samples ${SAMPLES}/*)
foreach(sample ${samples})
    get_filename_component(name ${sample} NAME)
    if(NOT name MATCHES "^(PROJECTS\\.VRN|Anim|Targa|ERROR|\\..*)$")
        file(COPY ${sample} DESTINATION ${stage}/tutorials/SAMPLES)
    endif()
endforeach()

# The KB a tree takes once unpacked, each file counted in whole KB.
function(space_of directory result)
    file(GLOB_RECURSE files LIST_DIRECTORIES false ${directory}/*)
    set(total 0)
    foreach(file ${files})
        file(SIZE ${file} bytes)
        math(EXPR total "${total} + (${bytes} + 1023) / 1024")
    endforeach()
    set(${result} ${total} PARENT_SCOPE)
endfunction()

function(pack directory archive)
    execute_process(COMMAND ${ZIP} -q -r -X ${archive} .
                    WORKING_DIRECTORY ${directory} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "zip could not make ${archive}")
    endif()
endfunction()

space_of(${stage}/program program_space)
space_of(${stage}/tutorials tutorial_space)
file(SIZE ${ICON} icon_bytes)
math(EXPR program_space "${program_space} + (${icon_bytes} + 1023) / 1024")
pack(${stage}/program ${OUT}/ZENTOR.ZIP)
pack(${stage}/tutorials ${OUT}/SAMPLES.ZIP)
file(COPY ${SETUP} DESTINATION ${OUT})
configure_file(${ICON} ${OUT}/zentor.png COPYONLY)

file(WRITE ${OUT}/SETUP.INF
"; The installer's script. Every disk of the distribution is this one directory.\r
[Application]\r
AppName=Zentor\r
DefDir=ZENTOR3\r
SpaceNeeded=${program_space}\r
VideoSpaceNeeded=0\r
TutorialSpaceNeeded=${tutorial_space}\r
VideoVersion=0\r
CdInstall=0\r
DefPMGroup=ZENTOR.GRP,Zentor\r
\r
[Disks]\r
1=Zentor Disk 1\r
2=Zentor Disk 2 (Tutorials)\r
\r
[Dirs]\r
0=\r
1=ANIM\r
2=TARGA\r
\r
[Files]\r
Zentor and its help...,ZENTOR.ZIP,0,1,0,Y\r
The program's icon...,zentor.png,0,1,0,N\r
The sample projects...,SAMPLES.ZIP,0,2,1,Y\r
\r
[PM Info]\r
zentor,Zentor,zentor.png,0\r
\r
[Projects]\r
Anim:,ANIM\r
Targa:,TARGA\r
Temp:,C:\\tmp\r
\r
[End]\r
")
file(REMOVE_RECURSE ${stage})
file(TOUCH ${STAMP})
