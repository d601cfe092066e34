[Simulation/General]                                                            >02
$1......12......23......3AA1....12....23....34....45....56....67...78...89...9ZZ>02
                                                                                >02
                                                                                >02
                                                                                >02
[Filter_Files]                                                                  >02
(035)INSTALL_PATH\LOADFL\ LOADFL.CFG                                            >02
(074)INSTALL_PATH\LOADFL\ LOADFLOW_USER1.CFG                                    >02
(084)INSTALL_PATH\LOADFL\ LOADFLOW_USER2.CFG                                    >02
(075)INSTALL_PATH\LOADFL\ EVAL.CFG                                              >02
(081)INSTALL_PATH\LOADFL\ ANSI_SHORT4.CFG                                       >02
(082)INSTALL_PATH\LOADFL\ ANSI_SHORT1.CFG                                       >02
(083)INSTALL_PATH\LOADFL\ ANSI_SHORT3.CFG                                       >02
[Short_Circuit]                                                                 >02
                                                                                >02
 ANSI    1POL MAX          1.0                     60          311       13111  >02
[End]                                                                           >02
